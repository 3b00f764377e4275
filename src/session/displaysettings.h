#pragma once
#include <QString>

namespace tv {
class Database;

// The settings-and-background step of the start-up: reads the settings row (adding it with the
// start-up defaults when the table is empty), turns the background over when rotation is on,
// and writes what changed at once.
struct DisplaySettings {
    bool checkResolution = true;
    QString background;             // picture to show, empty for none
    bool backgroundMissing = false; // rotation was on and its picture is missing: say so once
};

DisplaySettings applyDisplaySettings(Database& db);

// img/bg/bg<NN>.jpg under the program directory.
QString backgroundPicture(const QString& programDir, const QString& number);
// The number after `current` in the rotation 01 … 07, 01 …
QString nextBackground(const QString& current);

} // namespace tv

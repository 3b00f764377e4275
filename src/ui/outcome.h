#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

// What a write of a list screen came to. A refusal leaves the screen in its mode with the focus
// on `box` (the logic's own numbering of the panel's boxes; -1: none) and has written nothing.
// Anything else ends the mode; `message` (when not empty) is shown either way.
struct Outcome {
    bool refused = false;
    QString message;
    int box = -1;
    std::optional<std::uint32_t> recno; // the row an add appended

    static Outcome refuse(const QString& message, int box = -1) { return {true, message, box, {}}; }
    static Outcome done(const QString& message = {}, std::optional<std::uint32_t> recno = {})
    {
        return {false, message, -1, recno};
    }
};

} // namespace tv

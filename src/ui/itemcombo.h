#pragma once
#include <QComboBox>
#include <QString>
#include <vector>

namespace tv {

// A charge-item drop-down: its list shows item number and item name in two columns; the closed
// box shows each row's entry (the number alone, or number and name, as the screen has it), and
// the current row's data is the item number.
class ItemCombo : public QComboBox {
    Q_OBJECT
public:
    struct Row {
        QString entry, number, name;
    };
    ItemCombo(const char* name, QWidget* parent);

    // Replaces the rows without a change signal; the first row becomes current.
    void setRows(const std::vector<Row>& rows);

    void showPopup() override;
};

} // namespace tv

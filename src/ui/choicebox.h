#pragma once
#include <QComboBox>

namespace tv {

// A drop-down box offering values into which a value may also be typed. Read-only, it shows its
// value and neither opens its list nor takes typing, the wheel or the arrow keys.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(const QStringList& offer, QWidget* parent = nullptr);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Offers other values; the value shown stays as it was.
    void setOffer(const QStringList& offer);
    QStringList offer() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool readOnly_ = false;
};

} // namespace tv

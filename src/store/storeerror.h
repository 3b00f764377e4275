#pragma once
#include <QString>
#include <stdexcept>

namespace tv {

// A failure of the table store, worded for the operator. Thrown by the store and by the
// logic on top of it; screens catch it and show message() in a box.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace tv

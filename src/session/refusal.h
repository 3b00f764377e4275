#pragma once
#include <QString>

namespace tv {

// What a check says when it refuses: the message, the box that gets the focus and, where it is
// not the screen's usual one, the message box's title (empty: the usual title). A check knows
// no widgets: `Box` is its own enumeration of the boxes of its form.
template <typename Box> struct Refusal {
    QString message;
    Box box{};
    QString title{};
    bool operator==(const Refusal&) const = default;
};

} // namespace tv

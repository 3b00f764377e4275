#pragma once
#include <QString>

namespace tv {

// The searches of the list screens: the stored value and the typed text, both trimmed, match
// when they agree character for character over the length of the shorter of the two. A typed
// beginning finds every value that begins with it; an empty stored value matches any condition.
// Texts are compared as values: quotes and other characters mean nothing special.
bool shorterLengthMatch(const QString& stored, const QString& typed);

} // namespace tv

#pragma once
class QLineEdit;

namespace tv {

// The boxes' input patterns as validators, so an empty box stays really empty (an input mask
// would fill it with blanks and fixed characters).
// "##", "#########" …: up to `digits` digits.
void acceptDigits(QLineEdit* box, int digits);
// "9999.99": up to four digits and two decimals.
void acceptArea(QLineEdit* box);
// Up to `digits` digits before the point and `decimals` after it (a meter's capacity). With
// `minus`, a leading minus sign may be typed, so that the screen can refuse it with its message.
void acceptDecimal(QLineEdit* box, int digits, int decimals, bool minus = false);
// "####-#######": up to eleven digits, the operator may type the hyphen after the area code.
void acceptTelephone(QLineEdit* box);

} // namespace tv

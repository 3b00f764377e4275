/*
 * Gives line edits validators built from regular expressions, so a keystroke that could no longer
 * lead to a match is refused.
 */
#include "inputpatterns.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tv {

namespace {

void accept(QLineEdit* box, const QString& pattern)
{
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

} // namespace

void acceptDigits(QLineEdit* box, int digits) { accept(box, QStringLiteral("[0-9]{0,%1}").arg(digits)); }

void acceptArea(QLineEdit* box) { accept(box, QStringLiteral("[0-9]{0,4}(\\.[0-9]{0,2})?")); }

// With 5 digits, 2 decimals and `minus` the pattern is -?[0-9]{0,5}(\.[0-9]{0,2})?, so an empty
// box, "-" and "." also pass.
void acceptDecimal(QLineEdit* box, int digits, int decimals, bool minus)
{
    accept(box, QStringLiteral("%1[0-9]{0,%2}(\\.[0-9]{0,%3})?")
                    .arg(minus ? QStringLiteral("-?") : QString())
                    .arg(digits)
                    .arg(decimals));
}

void acceptTelephone(QLineEdit* box) { accept(box, QStringLiteral("[0-9]{0,4}-?[0-9]{0,7}")); }

} // namespace tv

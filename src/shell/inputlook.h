#pragma once
class QLineEdit;
class QWidget;

namespace tv {

// The background of the login's lists and password box: light grey-violet (240, 239, 245)
// while the box has the focus, white otherwise.
void tintOnFocus(QWidget* box);

// A password box that shows each character as "*".
void echoStars(QLineEdit* box);

} // namespace tv

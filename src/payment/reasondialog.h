#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tv {

class Platform;

// Why a reason cannot be taken (its message), or nothing.
using ReasonCheck = std::function<std::optional<QString>(const QString& reason)>;

// Asks for a reason in a small modal window titled `title`, `prompt` above its box ("reason").
// On "确定" the reason is checked: a refusal is shown and the focus stays in the box; an
// accepted reason is given back trimmed. None when the operator cancels.
std::optional<QString> askReason(Platform& platform, QWidget* parent, const QString& title, const QString& prompt,
                                 const ReasonCheck& check);

} // namespace tv

#include "pickercontract.h"

#include "platform/activationhook.h"

#include <QDialog>
#include <QScopeGuard>

namespace tv {

void PickerResult::open(ActivationHook& hook, QDialog& picker)
{
    beginPick();
    returning_ = true; // the hook runs the screen's activation once the picker has closed
    const auto after = qScopeGuard([this] { returning_ = false; });
    hook.execChild(picker);
}

} // namespace tv

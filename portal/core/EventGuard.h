// The portal's rule for errors in event handlers: an error goes to the general error box and no
// further, and the program goes on.
#pragma once

#include "common/Error.h"

#include <QString>

#include <exception>

namespace zvn::portal {

// Runs handler; the text of anything it raises goes to showError.
template <typename Handler, typename ShowError>
void runGuarded(Handler &&handler, ShowError &&showError)
{
    try {
        handler();
    } catch (const std::exception &e) {
        showError(errorText(e));
    } catch (...) {
        showError(QStringLiteral("未知错误"));
    }
}

}  // namespace zvn::portal

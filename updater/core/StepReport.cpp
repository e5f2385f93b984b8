/*
 * Implements the StepReport calls. Each one forwards to its callback when that callback is set,
 * and otherwise falls back to the event loop, to doing nothing, or to a refusal. reportTo wires
 * every callback to one UpdaterUi window.
 */
#include "updater/core/StepReport.h"

#include "updater/core/UpdaterUi.h"

#include <QCoreApplication>

namespace zvn::upd {

void pumpEvents(const Pump &pump)
{
    if (pump)
        pump();
    else
        QCoreApplication::processEvents();
}

void StepReport::setStatus(const QString &text) const
{
    if (status)
        status(text);
}

void StepReport::setTitle(const QString &text) const
{
    if (title)
        title(text);
}

bool StepReport::ask(const QString &question) const
{
    // Short-circuits: an empty askYesNo answers false without calling anything.
    return askYesNo && askYesNo(question);
}

void StepReport::requestQuit() const
{
    if (quit)
        quit();
    else
        QCoreApplication::quit();
}

StepReport reportTo(UpdaterUi &ui)
{
    StepReport report;
    // The lambdas capture ui by reference, so the window must outlive every copy of the returned
    // report.
    report.pump = [&ui] { ui.pumpEvents(); };
    report.status = [&ui](const QString &text) { ui.setInfoText(text); };
    report.title = [&ui](const QString &text) { ui.setTitleText(text); };
    report.askYesNo = [&ui](const QString &question) { return ui.askYesNo(question); };
    report.quit = [&ui] { ui.quit(); };
    return report;
}

}  // namespace zvn::upd

// An UpdaterUi for tests of the update flow without windows: RecordingUi plus the window's
// pictures, minimising and a scriptable confirmation window.
#pragma once

#include "common/Error.h"
#include "tests/support/RecordingUi.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace zvntest {

class FakeUpdaterUi : public RecordingUi {
public:
    int showConfirm() override
    {
        ++confirmShown;
        if (confirmThrows)
            throw zvn::Error(QStringLiteral("无法加载图片"));
        return confirmResult;
    }
    bool loadWindowIcon(const QString &path) override
    {
        iconPath = path;
        return true;
    }
    bool loadBackground(int n, const QString &path) override
    {
        backgrounds.append({n, path});
        return true;
    }
    void minimise() override { ++minimised; }

    int confirmShown = 0;
    bool confirmThrows = false;
    QString iconPath;
    QList<QPair<int, QString>> backgrounds;
    int minimised = 0;
};

}  // namespace zvntest

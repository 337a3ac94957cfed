#pragma once
// Helpers shared by the tone matcher tests: dialogs answered without a dialog,
// and a pump for the work that comes back from the worker thread.

#include "irtools/FileServices.h"
#include "support/PumpUntil.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace irr::irtools::testing {

struct FakeFiles {
    std::deque<QString> openAnswers;  // one per open dialog; none left = cancel
    QString saveAnswer;               // empty = cancel
    int openCalls = 0;
    int saveCalls = 0;
    QString lastOpenFilter;
    QString lastSaveName;
    QString lastSaveFilter;
    QStringList messages;

    FileServices services()
    {
        FileServices s;
        s.chooseOpenFile = [this](QWidget*, const QString& filter) {
            ++openCalls;
            lastOpenFilter = filter;
            if (openAnswers.empty())
                return QString();
            QString answer = openAnswers.front();
            openAnswers.pop_front();
            return answer;
        };
        s.chooseSaveFile = [this](QWidget*, const QString& name, const QString& filter) {
            ++saveCalls;
            lastSaveName = name;
            lastSaveFilter = filter;
            return saveAnswer;
        };
        s.showMessage = [this](QWidget*, const QString& text) { messages << text; };
        return s;
    }
};

using sim::pumpUntil;

}  // namespace irr::irtools::testing

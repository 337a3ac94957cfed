#pragma once
// The link's dialog filters are written as "Name (*.x)|*.x|..." pairs; Qt's
// file dialogs take the names alone, separated by ";;".

#include <QString>
#include <QStringList>

namespace irr::editor {

inline QString qtNameFilter(const char* pairs)
{
    const QStringList parts = QString::fromLatin1(pairs).split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts[i];
    return names.join(QStringLiteral(";;"));
}

}  // namespace irr::editor

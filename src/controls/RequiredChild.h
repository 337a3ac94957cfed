#pragma once
// Finds a control the code is wired to by its object name, once, while the
// window is built. A control that is missing (renamed, or of another type)
// stops the program at start-up with its name, instead of leaving a handler
// that silently never runs.

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <type_traits>

namespace irr::controls {

template <class T>
T* requireChild(const QObject* parent, const QString& name,
                Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    T* child = parent ? parent->findChild<T*>(name, options) : nullptr;
    if (!child)
        qFatal("Required control \"%s\" (%s) is missing under \"%s\"", qPrintable(name),
               std::remove_pointer_t<T>::staticMetaObject.className(),
               parent ? qPrintable(parent->objectName()) : "(no parent)");
    return child;
}

}  // namespace irr::controls

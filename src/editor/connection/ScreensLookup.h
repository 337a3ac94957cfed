#pragma once
// Helpers the connection screens' partners share: UTF-8 text between the link
// and Qt, and finding a screens object on its page of the window.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

namespace irr::editor {

inline QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// The Screens object that sits on the page pageName of the window's tabMain.
// A full firmware image makes thousands of progress calls: look along the known
// path before searching the whole window.
template <class Screens>
Screens* findPageScreens(const QPointer<QWidget>& root, const QString& pageName)
{
    if (!root)
        return nullptr;
    auto* tabMain = root->findChild<QWidget*>(QStringLiteral("tabMain"), Qt::FindDirectChildrenOnly);
    auto* page = tabMain ? tabMain->findChild<QWidget*>(pageName, Qt::FindDirectChildrenOnly) : nullptr;
    if (auto* found = page ? page->findChild<Screens*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        return found;
    return root->findChild<Screens*>();
}

}  // namespace irr::editor

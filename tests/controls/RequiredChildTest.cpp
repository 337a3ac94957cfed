// A control wired by name fails loudly at start-up when it is missing.

#include "controls/RequiredChild.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using irr::controls::requireChild;

// The timer sits two levels below root, so a recursive search finds it and a direct one does not.
// Destroying root deletes page and, through it, the timer; root must be declared first, since
// page's initialiser uses it.
struct Tree {
    QObject root;
    QObject* page = new QObject(&root);
    QTimer* timer = new QTimer(page);
    Tree()
    {
        root.setObjectName(QStringLiteral("root"));
        page->setObjectName(QStringLiteral("tabPage"));
        timer->setObjectName(QStringLiteral("Timer1"));
    }
};

TEST(RequiredChild, FindsANestedControlOfItsType)
{
    Tree t;
    EXPECT_EQ(requireChild<QTimer>(&t.root, QStringLiteral("Timer1")), t.timer);
    EXPECT_EQ(requireChild<QObject>(&t.root, QStringLiteral("tabPage"), Qt::FindDirectChildrenOnly), t.page);
}

TEST(RequiredChildDeathTest, AMissingControlStopsWithItsName)
{
    struct Case {
        const char* what;
        const char* name;
        Qt::FindChildOptions options;
    };
    for (const Case& c : {Case{"renamed", "Timer2", Qt::FindChildrenRecursively},
                          Case{"not a direct child", "Timer1", Qt::FindDirectChildrenOnly}}) {
        SCOPED_TRACE(c.what);
        Tree t;
        // The call runs in a child process, so the abort does not end the test run. The text is a
        // regular expression, hence the escaped parentheses.
        EXPECT_DEATH(requireChild<QTimer>(&t.root, QString::fromLatin1(c.name), c.options),
                     std::string("\"") + c.name + "\" \\(QTimer\\) is missing under \"root\"");
    }
}

// The name exists but belongs to a plain QObject; a match by name alone must not be returned as a
// QTimer.
TEST(RequiredChildDeathTest, AControlOfAnotherTypeStops)
{
    Tree t;
    EXPECT_DEATH(requireChild<QTimer>(&t.root, QStringLiteral("tabPage")), "\"tabPage\" \\(QTimer\\) is missing");
}

TEST(RequiredChildDeathTest, NoParentStops)
{
    EXPECT_DEATH(requireChild<QTimer>(nullptr, QStringLiteral("Timer1")), "\"Timer1\".*no parent");
}

}  // namespace

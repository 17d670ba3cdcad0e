#pragma once

// The service's accounts that a user's own searches do not reach, each to be found by its number: the
// seeded accounts of every kind and one made by a first login.
#include <QString>
#include <QTest>

namespace AccountNumbers {

inline void rows()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("madeByLogin");
    QTest::addColumn<QString>("name");
    QTest::newRow("personal free") << "13900000002" << false << "第二测试用户";
    QTest::newRow("personal, monthly") << "15800000003" << false << "包月测试用户";
    QTest::newRow("personal paid") << "15800000004" << false << "付费测试用户";
    QTest::newRow("province paid") << "15800000005" << false << "省分测试用户";
    QTest::newRow("made by a first login") << "13912345678" << true << "用户5678";
}

} // namespace AccountNumbers

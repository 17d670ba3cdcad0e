/*
 * Collects two JSON answers that may come in either order and tells the caller when both are
 * there. The caller arms it with await, passes answers to store, and takes the halves once store
 * returns true. The state is the caller's, held by reference, so it must outlive this object.
 */
#include "Book/AnswerPair.h"

#include "QsLog/Logger.h"

#include <QJsonArray>
#include <QJsonObject>

const QString AnswerPair::kDepartments = QStringLiteral("department");
const QString AnswerPair::kMembers = QStringLiteral("members");

void AnswerPair::await(bool withMembers)
{
    m_awaiting = true;
    // Starting at 1 lets the departments half alone bring the count to 2.
    m_received = withMembers ? 0 : 1;
    m_halves.clear();
}

void AnswerPair::clear()
{
    m_awaiting = false;
    m_received = 0;
    m_halves.clear();
}

bool AnswerPair::store(const QString& key, const QJsonDocument& half)
{
    if (!m_awaiting)
        return false;
    m_halves.insert(key, half);
    // Counts calls and not keys, so a half is to be stored once per await.
    if (++m_received != 2)
        return false;
    APP_LOG(LOG_INFO, QStringLiteral("http two requeset process."));
    m_awaiting = false;
    m_received = 0;
    return true;
}

QList<AnswerPair::Department> AnswerPair::takeDepartments() { return departmentsOf(m_halves.take(kDepartments).array()); }

QList<AnswerPair::Department> AnswerPair::departmentsOf(const QJsonArray& rows)
{
    QList<Department> departments;
    for (const QJsonValue& value : rows) {
        const QJsonObject d = value.toObject();
        departments.append({d.value(QStringLiteral("departmentId")).toString(), d.value(QStringLiteral("departmentName")).toString()});
    }
    return departments;
}

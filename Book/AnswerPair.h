#pragma once

#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>

class QJsonArray;

// The two answers a directory level is shown from, its sub-departments and its members, gathered so that
// the departments are listed first whichever answer comes first. A level without members of its own (an
// enterprise's top level) waits for the departments alone. A failed half is stored empty, so that the
// level never waits for ever.
// The steps work on the page's own members (whether the pair is awaited, how many halves came, the halves
// under their keys), which stay the page's, under the names its design gives them.
class AnswerPair
{
public:
    static const QString kDepartments; // "department"
    static const QString kMembers;     // "members"
    using Halves = QMap<QString, QJsonDocument>;

    AnswerPair(bool& awaiting, int& received, Halves& halves) : m_awaiting(awaiting), m_received(received), m_halves(halves) {}
    AnswerPair(const AnswerPair&) = delete;
    AnswerPair& operator=(const AnswerPair&) = delete;

    // Both halves are awaited (the members half counted as there when `withMembers` is false).
    void await(bool withMembers);
    // Nothing is awaited and nothing kept.
    void clear();
    bool awaiting() const { return m_awaiting; }
    int received() const { return m_received; }

    // Keeps a half while the pair is awaited; true when it was the second one: the pair is no longer
    // awaited and its halves wait to be taken.
    bool store(const QString& key, const QJsonDocument& half);
    // A sub-department as the departments half lists it.
    struct Department
    {
        QString id;
        QString name;
    };

    // The departments half as rows, in the service's order ("departmentId", "departmentName" of each);
    // taking it forgets it.
    QList<Department> takeDepartments();
    // The same reading of a departments answer's rows.
    static QList<Department> departmentsOf(const QJsonArray& rows);
    // A half that came (an empty document for one that failed or was not asked for); taking it forgets it.
    QJsonDocument take(const QString& key) { return m_halves.take(key); }

private:
    bool& m_awaiting;
    int& m_received;
    Halves& m_halves;
};

// Reading a meeting detail answer of a large meeting: 2,000 participants and a full "meeting" object.
//  - BM_JsonParse: the JSON parse alone (document, top-level object);
//  - BM_DetailReply: the same parse and the records (MeetingDetailReply with every participant).
// Same bytes, same run; the medians of interleaved repetitions and their ratio are printed at the end
// (target: records at most 2.5 times the parse alone).
#include "InstallationSettings.h"
#include "Model/MeetingDetailReply.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <vector>

namespace {

// Sets how many participants are generated and how many the record benchmark expects back. The
// "size" text in the meeting object is a separate literal, so a new count has to be entered there
// too.
constexpr int kParticipants = 2000;

// Filled once by main before the benchmarks run and only read afterwards, so both benchmarks parse
// identical bytes.
QByteArray g_answer;

QByteArray detailAnswer()
{
    QJsonObject meeting{{"meetingId", "m-1"}, {"conferenceId", "981234567"}, {"subject", "全员大会"}, {"size", "2000"},
                        {"timeZoneID", "56"}, {"startTime", "2024-03-04 09:05"}, {"endTime", "2024-03-04 11:05"},
                        {"mediaTypes", "HDVideo"}, {"conferenceState", "Created"}, {"generalPassword", "123456"},
                        {"guestJoinUri", "https://meet.example.test/j/981234567?random=R7"}, {"vmrFlag", 0},
                        {"confConfigInfo", QJsonObject{{"isGuestFreePwd", false}, {"guestPwd", "123456"}, {"vmrIDType", 1}}},
                        {"webinar", false}, {"joinDuration", "3600"}, {"transmitDone", 0}, {"records", QJsonArray()}};
    QJsonArray participants;
    // Values vary with i so that the entries are not copies of each other. Entry 0 alone gets role
    // 1. Departments repeat every 40 entries, so 2,000 participants give 50 per department. For i
    // = 1999 the phone is 138 followed by 10001999, still 11 digits. extendedField is JSON text
    // inside a string, so its quotes are escaped in the answer, and btype runs from 1 to 12 and
    // starts again at i = 12.
    for (int i = 0; i < kParticipants; ++i) {
        const QString n = QString::number(i);
        participants.append(QJsonObject{
            {"participantID", "p" + n}, {"subscriberID", "s" + n}, {"state", "0"}, {"attendeeType", "normal"},
            {"isNotOverlayPidName", false}, {"userUUID", "uuid-" + n}, {"accountId", "acc-" + n}, {"appId", ""},
            {"name", "参会人" + n}, {"role", i == 0 ? 1 : 0}, {"phone", "138" + QString::number(10000000 + i)},
            {"phone2", ""}, {"phone3", ""}, {"email", "user" + n + "@example.test"}, {"sms", ""}, {"isMute", 0},
            {"isAutoInvite", 1}, {"address", ""}, {"deptUUID", "d" + QString::number(i % 40)},
            {"deptName", "部门" + QString::number(i % 40)}, {"extendedField", QStringLiteral("{\"btype\":\"%1\"}").arg(i % 12 + 1)},
            {"corpId", "corp-1"}});
    }
    return QJsonDocument(QJsonObject{{"meeting", meeting}, {"participantInfos", participants}}).toJson(QJsonDocument::Compact);
}

void BM_JsonParse(benchmark::State& state)
{
    for (auto _ : state) {
        const QJsonObject reply = QJsonDocument::fromJson(g_answer).object();
        // Keeps the otherwise unused result alive for the optimizer, so the parse is not dropped
        // from the timing.
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_answer.size());
}

void BM_DetailReply(benchmark::State& state)
{
    for (auto _ : state) {
        // The parse is repeated inside the timed loop, so the ratio to BM_JsonParse includes it:
        // 2.5 means that building the records costs 1.5 times the parse.
        const MeetingDetailReply reply(QJsonDocument::fromJson(g_answer).object());
        // A reply that dropped entries would look faster, so a wrong count ends the run with an
        // error instead of a figure.
        if (reply.participantInfos.size() != kParticipants) {
            state.SkipWithError("participants lost");
            return;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_answer.size());
}

BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailReply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallationSettings::instance()->setValue(QStringLiteral("meeting/app_key"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Must come before the run: with an empty array BM_JsonParse would still report a time, for
    // parsing nothing.
    g_answer = detailAnswer();
    std::printf("answer: %d participants, %d bytes\n", kParticipants, int(g_answer.size()));

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    // Medians are looked up by the registered function names, so renaming a benchmark means
    // changing the string here.
    const double parse = reporter.median("BM_JsonParse");
    const double records = reporter.median("BM_DetailReply");
    if (parse > 0 && records > 0)
        std::printf("detail answer: parse %.3f ms, parse and records %.3f ms, ratio %.2f (target at most 2.5)\n", parse,
                    records, records / parse);
    else
        std::printf("detail answer ratio: both benchmarks must run\n");
    // The target is only printed; a ratio above 2.5 still exits with 0.
    return 0;
}

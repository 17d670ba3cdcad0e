// The local service's paged lists at scale, in one run: two services in this process, one seeded with
// lists of 100 rows and one with lists of 100,000 (meetings of the agenda, the history of ended meetings,
// the members of one department; the department list holds that department), each asked over HTTPS on a
// kept-alive libcurl handle, as a client asks. Each iteration is one answer. Printed at the end, from the
// medians of interleaved repetitions: the first page and a deep page of the 100,000-row list against the
// first page of the 100-row one, and the department list holding a department of 100,000 members against
// one of 100 (target for every ratio: at most 1.3; an answer's time does not follow the list's length).
#include "LocalService.h"
#include "SeedData.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 100000;

LocalService* g_small = nullptr;
LocalService* g_large = nullptr;

// A seed of `rows` coming meetings, `rows` ended ones and a department 大部门 (D9000) of `rows` members in
// the built-in user's enterprise, as JSON text (parsed whole, as the service reads a seed file).
QByteArray seedText(int rows)
{
    QByteArray meetings;
    QByteArray history;
    for (int i = 0; i < rows; ++i) {
        const QByteArray number = QByteArray::number(80000000 + i);
        // Three meetings at each quarter hour from 2031-01-01 08:00 on.
        const int quarter = i / 3;
        const QByteArray start = QString::asprintf("2031-%02d-%02d %02d:%02d", 1 + quarter / (28 * 96) % 12,
                                                   1 + quarter / 96 % 28, quarter / 4 % 24, quarter % 4 * 15).toLatin1();
        meetings += (i ? "," : "") + ("\"" + number + "\":{\"conferenceId\":\"" + number + "\",\"subject\":\"大会 " + number
                                      + "\",\"startTime\":\"" + start + ":00\",\"endTime\":\"" + start
                                      + ":00\",\"state\":\"coming\",\"creator\":\"13800000001\",\"creatorName\":\"本地测试用户\"}");
        const QByteArray uuid = "5eed" + QByteArray::number(1000000 + i);
        history += (i ? "," : "") + ("\"" + uuid + "\":{\"confUUID\":\"" + uuid + "\",\"conferenceId\":\"" + number
                                     + "\",\"subject\":\"历史 " + number + "\",\"startTime\":\"" + start + "\",\"endTime\":\"" + start
                                     + "\",\"creatorName\":\"本地测试用户\",\"meetingFrom\":\"QX\"}");
    }
    return "{\"meetings\":{" + meetings + "},\"history\":{" + history + "}}";
}

void seed(LocalService& service, int rows)
{
    SeedData& data = service.data();
    data.merge(QJsonDocument::fromJson(seedText(rows)).object());
    QJsonObject contacts = data.section(QStringLiteral("contacts"));
    QJsonArray enterprises = contacts.value(QStringLiteral("enterprises")).toArray();
    QJsonObject own = enterprises.at(0).toObject();
    QJsonArray departments = own.value(QStringLiteral("departments")).toArray();
    departments.append(QJsonObject{{QStringLiteral("departmentId"), QStringLiteral("D9000")},
                                   {QStringLiteral("departmentName"), QStringLiteral("大部门")},
                                   {QStringLiteral("memberCount"), rows},
                                   {QStringLiteral("memberBase"), 1000000}});
    own.insert(QStringLiteral("departments"), departments);
    enterprises.replace(0, own);
    contacts.insert(QStringLiteral("enterprises"), enterprises);
    data.setSection(QStringLiteral("contacts"), contacts);
}

size_t collect(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    return size * count;
}

// One list request, asked again on one kept-alive handle in every iteration (the handle's first
// request, untimed, opens its connection).
void askList(benchmark::State& state, LocalService* service, const QString& path, const QByteArray& body, int expectRows)
{
    CURL* curl = curl_easy_init();
    const QByteArray url = (service->baseUrl() + path).toUtf8();
    const QByteArray ca = service->caFile().toLocal8Bit();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Authorization: Bearer local-access-token-10001");
    QByteArray answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 120000L);
    // The connection's handshake, and a list the service sorts at its first request, before the timing.
    int failures = curl_easy_perform(curl) != CURLE_OK;
    for (auto _ : state) {
        answer.clear();
        long status = 0;
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        failures += code != CURLE_OK || status != 200;
    }
    // The last answer holds the page asked for.
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    const QJsonObject object = doc.object();
    const QJsonArray rows = doc.isArray() ? doc.array()
                                          : object.value(object.contains(QStringLiteral("results")) ? QStringLiteral("results") : QStringLiteral("data")).toArray();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (failures)
        state.SkipWithError("requests failed");
    else if (rows.size() != expectRows)
        state.SkipWithError("the answer does not hold the page asked for");
}

QByteArray pageBody(int page, int size) { return QStringLiteral("{\"page\":%1,\"pageSize\":%2}").arg(page).arg(size).toLatin1(); }

struct ListCase
{
    const char* name;
    QString path;
    int pageSize;
};

const std::vector<ListCase>& lists()
{
    static const std::vector<ListCase> all{{"meetings", QStringLiteral("/middle/meeting/list"), 10},
                                           {"history", QStringLiteral("/middle/meeting/history/list/v2"), 10},
                                           {"members", QStringLiteral("/middle/contact/user/0/0/D9000/list"), 50}};
    return all;
}

void registerBenchmarks()
{
    for (const ListCase& list : lists()) {
        const std::string name = list.name;
        const ListCase c = list;
        benchmark::RegisterBenchmark((name + "_first_100").c_str(), [c](benchmark::State& s) { askList(s, g_small, c.path, pageBody(1, c.pageSize), c.pageSize); })
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "_first_100000").c_str(), [c](benchmark::State& s) { askList(s, g_large, c.path, pageBody(1, c.pageSize), c.pageSize); })
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        // Next to last page of the large list.
        benchmark::RegisterBenchmark((name + "_deep_100000").c_str(), [c](benchmark::State& s) {
            askList(s, g_large, c.path, pageBody(kLarge / c.pageSize - 1, c.pageSize), c.pageSize);
        })->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    // The enterprise's top departments, the seeded ones and 大部门.
    const QString departments = QStringLiteral("/middle/contact/department/0/E1001/list");
    benchmark::RegisterBenchmark("departments_100", [departments](benchmark::State& s) { askList(s, g_small, departments, "{}", 4); })
        ->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("departments_100000", [departments](benchmark::State& s) { askList(s, g_large, departments, "{}", 4); })
        ->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    curl_global_init(CURL_GLOBAL_ALL);
    LocalService::Options options;
    options.rsaBits = 1024;
    options.certDir = home.path() + QStringLiteral("/certs");
    LocalService small(options);
    LocalService large(options);
    seed(small, kSmall);
    seed(large, kLarge);
    QString error;
    if (!small.start(&error) || !large.start(&error)) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(error));
        return 1;
    }
    g_small = &small;
    g_large = &large;
    registerBenchmarks();

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter, RepetitionPlan{15, 0.25}))
        return 1;

    std::printf("answer of a 100,000-row list against the first page of a 100-row one (target at most 1.3 each):\n");
    for (const ListCase& list : lists()) {
        const std::string name = list.name;
        const double base = reporter.median(name + "_first_100");
        const double first = reporter.median(name + "_first_100000");
        const double deep = reporter.median(name + "_deep_100000");
        if (base > 0 && first > 0 && deep > 0)
            std::printf("  %-8s 100 rows %.3f ms; 100,000 rows: first page %.3f ms (%.2f), page %d %.3f ms (%.2f)\n", list.name, base, first,
                        first / base, kLarge / list.pageSize - 1, deep, deep / base);
    }
    const double departmentsSmall = reporter.median("departments_100");
    const double departmentsLarge = reporter.median("departments_100000");
    if (departmentsSmall > 0 && departmentsLarge > 0)
        std::printf("  department list with a department of 100 members %.3f ms, of 100,000 %.3f ms (%.2f)\n", departmentsSmall,
                    departmentsLarge, departmentsLarge / departmentsSmall);
    small.stop();
    large.stop();
    curl_global_cleanup();
    return 0;
}

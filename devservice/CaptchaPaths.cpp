/*
 * Serves a sliding-puzzle captcha and issues the tokens that go with it. For each puzzle it draws
 * a random picture, cuts a hexagonal piece out of it and keeps the hole's x here, while the
 * browser gets the y and the two images. The page posts back where the piece was dropped and
 * PuzzleStore judges it; a pass is answered with a token from the service's captchaTokens(), the
 * source getTokenX draws on too. The puzzle handlers and the console command share one store,
 * whose mutex guards the table, the order list and the latest id.
 */
#include "CaptchaPaths.h"

#include "LocalService.h"
#include "OneTimeTokens.h"
#include "RecordedRequest.h"
#include "ServiceCrypto.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPolygonF>
#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// x and y are the top-left corner of the piece's box in picture pixels, and x is the answer.
// bornMs has to be set before add(): an age counted from 0 would make the next add() throw the
// puzzle out.
struct Puzzle {
    int x = 0;
    int y = 0;
    int misses = 0;
    qint64 bornMs = 0;
};

// Puzzles handed out and not yet solved; old ones are forgotten so the table stays small.
class PuzzleStore
{
public:
    static constexpr qint64 kLifetimeMs = 10 * 60 * 1000;
    static constexpr int kMostKept = 500;

    // Makes room first and inserts last, so the new puzzle cannot be the one pushed out. The id is
    // 12 random bytes in hex, 24 characters.
    QString add(const Puzzle& puzzle)
    {
        const QString id = QString::fromLatin1(ServiceCrypto::randomBytes(12).toHex());
        std::lock_guard<std::mutex> lock(mutex_);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (auto it = puzzles_.begin(); it != puzzles_.end();)
            it = now - it.value().bornMs > kLifetimeMs ? puzzles_.erase(it) : std::next(it);
        // order_ runs from oldest to newest, so the oldest go first until 499 are left and the new
        // one makes 500. An id in it whose puzzle has already expired removes nothing, and the
        // loop moves on to the next.
        while (puzzles_.size() >= kMostKept && !order_.isEmpty())
            puzzles_.remove(order_.takeFirst());
        puzzles_.insert(id, puzzle);
        order_.append(id);
        latest_ = id;
        return id;
    }

    // Pass and Renew both mean that the puzzle is gone; after Retry it can be checked again under
    // the same id.
    enum class Verdict { Pass, Retry, Renew };
    // Judges a drop and books it under a single lock, so two simultaneous checks of one id cannot
    // both pass. left is written only for Retry: the first miss gives 2, the second 1, and the
    // third drops the puzzle and returns Renew. An unknown id and an expired one look the same to
    // the caller.
    Verdict check(const QString& id, int x, int* left)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = puzzles_.find(id);
        if (it == puzzles_.end() || QDateTime::currentMSecsSinceEpoch() - it.value().bornMs > kLifetimeMs) {
            drop(id);
            return Verdict::Renew;
        }
        // Both edges count as hits: with the answer at 120, 117 to 123 pass. Dropping the puzzle
        // ties one solution to one token; sending it again gives Renew.
        if (std::abs(x - it.value().x) <= CaptchaPaths::kTolerance) {
            drop(id);
            return Verdict::Pass;
        }
        if (++it.value().misses >= CaptchaPaths::kTries) {
            drop(id);
            return Verdict::Renew;
        }
        *left = CaptchaPaths::kTries - it.value().misses;
        return Verdict::Retry;
    }

    // The answer of a puzzle (the latest when `id` is empty); -1 when unknown.
    int answer(const QString& id) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A latest puzzle that was solved or used up is no longer in the table, so an empty id
        // then gives -1 too. Generated answers start at 70, so -1 cannot be mistaken for one.
        return puzzles_.value(id.isEmpty() ? latest_ : id, Puzzle{-1, 0, 0, 0}).x;
    }

private:
    // Takes no lock itself: the caller must already hold mutex_, and locking it again here would
    // deadlock.
    void drop(const QString& id)
    {
        puzzles_.remove(id);
        order_.removeAll(id);
    }

    mutable std::mutex mutex_;
    QHash<QString, Puzzle> puzzles_;
    QStringList order_;
    QString latest_;
};

// Both ends are included; bounded() leaves out its upper end, hence the + 1.
int randomIn(int low, int high) { return int(QRandomGenerator::system()->bounded(low, high + 1)); }

// The piece's outline in picture coordinates, a regular hexagon with corners on the left and right
// edges of its box. For a 50 px box r is 25, h about 43.3 and v about 3.35, so the shape spans the
// full width and leaves 3.35 px free above and below.
QPolygonF hexagon(int x, int y)
{
    const double r = CaptchaPaths::kPiece / 2.0;
    const double h = std::sqrt(3.0) * r;
    const double v = (CaptchaPaths::kPiece - h) / 2.0;
    return QPolygonF({QPointF(x + r / 2, y + v), QPointF(x, y + r), QPointF(x + r / 2, y + v + h),
                      QPointF(x + 1.5 * r, y + v + h), QPointF(x + 2 * r, y + r), QPointF(x + 1.5 * r, y + v)});
}

// A new picture for every puzzle: soft waves of random colours and a few discs.
QImage makePicture()
{
    QImage image(CaptchaPaths::kWidth, CaptchaPaths::kHeight, QImage::Format_ARGB32);
    const QColor a = QColor::fromHsv(randomIn(0, 359), randomIn(90, 200), randomIn(150, 230));
    const QColor b = QColor::fromHsv(randomIn(0, 359), randomIn(90, 200), randomIn(90, 200));
    // Waves per pixel, 0.008 to 0.030, which gives about 2 to 8 waves across the 264 px width.
    const double fx = randomIn(8, 30) / 1000.0;
    const double fy = randomIn(8, 30) / 1000.0;
    struct Disc {
        int x, y, r;
        QRgb colour;
    };
    QVector<Disc> discs;
    for (int i = 0; i < 6; ++i)
        discs.append({randomIn(0, CaptchaPaths::kWidth), randomIn(0, CaptchaPaths::kHeight), randomIn(12, 40),
                      QColor::fromHsv(randomIn(0, 359), randomIn(60, 255), randomIn(120, 255)).rgb()});
    for (int y = 0; y < image.height(); ++y) {
        // Format_ARGB32 keeps each pixel as one QRgb, which is what this cast relies on; changing
        // the image format means changing the loop.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Each wave adds or takes at most 0.25 around 0.5, so t stays within 0 to 1 and the
            // mixed channels need no clamping.
            const double t = 0.5 + 0.25 * std::sin(x * fx * 6.28) + 0.25 * std::cos(y * fy * 6.28 + x * 0.01);
            QRgb c = qRgb(int(a.red() * t + b.red() * (1 - t)), int(a.green() * t + b.green() * (1 - t)),
                          int(a.blue() * t + b.blue() * (1 - t)));
            // Where discs overlap, the later one wins. A centre may lie on the border, since only
            // pixels inside the picture are visited.
            for (const Disc& d : discs) {
                if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) < d.r * d.r)
                    c = d.colour;
            }
            line[x] = c;
        }
    }
    return image;
}

// PNG loses no colour and keeps the transparency around the piece, so the piece matches the
// picture it was cut from.
QString dataUrl(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The picture with the hole darkened, and the piece cut from the same place.
QJsonObject makePuzzle(PuzzleStore& store)
{
    Puzzle puzzle;
    // x lies in 70 to 210 and y in 4 to 98. The page starts the piece at 0 and it is 50 px wide,
    // so it never begins on the hole, and the slider's reach of 0 to 214 covers every answer.
    puzzle.x = randomIn(70, CaptchaPaths::kWidth - CaptchaPaths::kPiece - 4);
    puzzle.y = randomIn(4, CaptchaPaths::kHeight - CaptchaPaths::kPiece - 4);
    puzzle.bornMs = QDateTime::currentMSecsSinceEpoch();
    QImage picture = makePicture();
    QImage piece(CaptchaPaths::kPiece, CaptchaPaths::kPiece, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loop below skips those outside the hexagon, so
    // they must be cleared first.
    piece.fill(Qt::transparent);
    const QPolygonF shape = hexagon(puzzle.x, puzzle.y);
    for (int dy = 0; dy < CaptchaPaths::kPiece; ++dy) {
        for (int dx = 0; dx < CaptchaPaths::kPiece; ++dx) {
            const int x = puzzle.x + dx;
            const int y = puzzle.y + dy;
            if (!shape.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                continue;
            // The colour is read before the same pixel is darkened; the other way round the piece
            // would carry the dark hole. Darkening keeps three tenths, so 200 becomes 60.
            const QRgb c = picture.pixel(x, y);
            piece.setPixel(dx, dy, c);
            picture.setPixel(x, y, qRgb(qRed(c) * 3 / 10, qGreen(c) * 3 / 10, qBlue(c) * 3 / 10));
        }
    }
    const QString id = store.add(puzzle);
    // x must stay out of this object, as it is the answer.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("y"), puzzle.y},
                       {QStringLiteral("background"), dataUrl(picture)},
                       {QStringLiteral("piece"), dataUrl(piece)}};
}

// page() fills in the %...% marks. Some land inside single-quoted script strings, so the texts
// must not contain an apostrophe. The sizes 264, 152 and 50 are written out here and have to match
// kWidth, kHeight and kPiece. data-state moves from loading to ready, checking and passed, and a
// drag starts only in ready. After a miss the page waits 500 ms; "retry" puts the same piece back,
// while anything else, a failed request included, loads a new puzzle.
const char kPage[] = R"html(<!DOCTYPE html>
<html lang="%LANG%"><head><meta charset="utf-8"><title>%TITLE%</title>
<style>
body { margin: 0; padding: 4px 6px; font: 14px sans-serif; user-select: none; -webkit-user-select: none; }
#title { color: rgb(142, 152, 180); margin: 2px 0 6px; }
#tip { font-weight: bold; font-size: 15px; color: rgb(29, 35, 65); min-height: 21px; margin-bottom: 6px; }
#tip.error { color: red; }
#tip.done { color: rgb(101, 148, 0); }
#board { position: relative; width: 264px; height: 152px; background: #eef1f6; }
#bg { position: absolute; left: 0; top: 0; width: 264px; height: 152px; }
#piece { position: absolute; left: 0; top: 0; width: 50px; height: 50px; }
#track { position: relative; width: 264px; height: 40px; margin-top: 10px; }
#groove { position: absolute; left: 0; right: 0; top: 15px; height: 10px; border-radius: 5px; background: rgba(142, 152, 180, 0.25); }
#handle { position: absolute; left: 0; top: 2px; width: 50px; height: 36px; border-radius: 6px; background: rgb(80, 166, 234); cursor: pointer; }
</style></head><body data-state="loading">
<div id="title">%TITLE%</div>
<div id="tip">%DRAG%</div>
<div id="board" data-id=""><img id="bg" alt=""><img id="piece" alt=""></div>
<div id="track"><div id="groove"></div><div id="handle"></div></div>
<script>
var texts = {drag: '%DRAG%', wrong: '%WRONG%', done: '%DONE%'};
var board = document.getElementById('board'), bg = document.getElementById('bg'), piece = document.getElementById('piece');
var handle = document.getElementById('handle'), tip = document.getElementById('tip');
var puzzle = null, dragging = false, grab = 0, pos = 0;
function state(s) { document.body.setAttribute('data-state', s); }
function say(text, kind) { tip.textContent = text; tip.className = kind || ''; }
function post(path, body, done) {
    var r = new XMLHttpRequest();
    r.open('POST', path);
    r.setRequestHeader('Content-Type', 'application/json');
    r.onload = function () { var a = {}; try { a = JSON.parse(r.responseText); } catch (e) {} done(a); };
    r.onerror = function () { done({}); };
    r.send(JSON.stringify(body));
}
function place(x) { pos = Math.max(0, Math.min(264 - 50, Math.round(x))); handle.style.left = pos + 'px'; piece.style.left = pos + 'px'; }
function load() {
    state('loading');
    post('/slider-view/puzzle', {}, function (a) {
        puzzle = a;
        bg.src = a.background || ''; piece.src = a.piece || ''; piece.style.top = (a.y || 0) + 'px';
        board.setAttribute('data-id', a.id || '');
        place(0); say(texts.drag); state('ready');
    });
}
handle.addEventListener('mousedown', function (e) {
    if (document.body.getAttribute('data-state') !== 'ready') return;
    dragging = true; grab = e.clientX - pos; e.preventDefault();
});
document.addEventListener('mousemove', function (e) { if (dragging) place(e.clientX - grab); });
document.addEventListener('mouseup', function () {
    if (!dragging) return;
    dragging = false; state('checking');
    post('/slider-view/check', {id: puzzle.id, x: pos}, function (a) {
        if (a.result === 'pass') {
            say(texts.done, 'done'); state('passed');
            if (window.VRIXJSBridge) window.VRIXJSBridge.invoke('onSliderVerifySuccess', {data: {token: a.token}});
            return;
        }
        say(texts.wrong, 'error');
        setTimeout(function () {
            if (a.result === 'retry') { place(0); say(texts.drag); state('ready'); } else { load(); }
        }, 500);
    });
});
load();
</script></body></html>
)html";

// Any language but English gets the Chinese texts. replace() changes every occurrence, which
// matters for the title and the drag text, as both appear twice.
QByteArray page(bool english)
{
    QString text = QString::fromUtf8(kPage);
    text.replace(QStringLiteral("%LANG%"), english ? QStringLiteral("en") : QStringLiteral("zh"));
    text.replace(QStringLiteral("%TITLE%"), english ? QStringLiteral("Security check") : QStringLiteral("安全验证"));
    text.replace(QStringLiteral("%DRAG%"), english ? QStringLiteral("Drag the slider below to complete the puzzle")
                                                   : QStringLiteral("拖动下方滑块完成拼图"));
    text.replace(QStringLiteral("%WRONG%"), english ? QStringLiteral("Validation error, try again") : QStringLiteral("验证错误，请重试"));
    text.replace(QStringLiteral("%DONE%"), english ? QStringLiteral("Verified") : QStringLiteral("验证成功"));
    return text.toUtf8();
}

} // namespace

void CaptchaPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // Each lambda that needs the store holds a share of it, so it lives on after install()
    // returns. The service is captured as a plain pointer and must outlive the handlers.
    auto store = std::make_shared<PuzzleStore>();

    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/auth/getTokenX"), [s](const RecordedRequest&) {
        return ScriptedAnswer::status(200, s->captchaTokens().issue().toLatin1(), "text/plain; charset=utf-8");
    });
    // The page's script reads its answers with plain JSON.parse, so the slider paths mark theirs
    // unenciphered; getTokenX does not.
    s->setHandler(QStringLiteral("GET"), QStringLiteral("/slider-view"), [](const RecordedRequest& r) {
        const bool english = r.queryValue(QStringLiteral("lang")) == QLatin1String("en");
        return ScriptedAnswer::status(200, page(english), "text/html; charset=utf-8")
            .unenciphered()
            .withHeader("Cache-Control", "no-store");
    });
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/slider-view/puzzle"), [store](const RecordedRequest&) {
        return ScriptedAnswer::json(makePuzzle(*store)).unenciphered().withHeader("Cache-Control", "no-store");
    });
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/slider-view/check"), [s, store](const RecordedRequest& r) {
        const QJsonObject body = r.json();
        const QJsonValue x = body.value(QStringLiteral("x"));
        // Only a JSON number is accepted; a missing x or a string such as "120" gets the 400 and
        // costs no try.
        if (!x.isDouble())
            return ScriptedAnswer::error(400, 400, QStringLiteral("x missing")).unenciphered();
        int left = 0;
        QJsonObject answer;
        // x is rounded to whole pixels, so 119.6 counts as 120. A missing id reads as an empty
        // string, which no stored puzzle has, and so ends in Renew.
        switch (store->check(body.value(QStringLiteral("id")).toString(), int(std::lround(x.toDouble())), &left)) {
        case PuzzleStore::Verdict::Pass:
            answer = {{QStringLiteral("result"), QStringLiteral("pass")}, {QStringLiteral("token"), s->captchaTokens().issue()}};
            break;
        case PuzzleStore::Verdict::Retry:
            answer = {{QStringLiteral("result"), QStringLiteral("retry")}, {QStringLiteral("left"), left}};
            break;
        case PuzzleStore::Verdict::Renew:
            answer = {{QStringLiteral("result"), QStringLiteral("renew")}};
            break;
        }
        return ScriptedAnswer::json(answer).unenciphered().withHeader("Cache-Control", "no-store");
    });
    s->setConsoleCommand(QStringLiteral("slider-answer"), QStringLiteral("slider-answer [id]: where the piece of a slider puzzle fits"),
                         [store](const QStringList& arguments) {
                             // Without an argument value(0) is an empty string, which answer()
                             // takes as the latest puzzle.
                             const int x = store->answer(arguments.value(0));
                             return x < 0 ? QStringLiteral("no such puzzle") : QString::number(x);
                         });
}

#include "Settings/DialogPay.h"
#include "ui_DialogPay.h"

#include "DataCenter.h"
#include "platform/bridge/QWebWidget.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/WebCover.h"
#include "Tools/widgets/WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace {
const char* const kWhiteFrame = "#widgetParent{background:white;border:1px solid #C6CBD9;border-radius:10px;}";
const char* const kDialogPayGreyFrame = "#widgetParent{background:#808080;border:1px solid #C6CBD9;border-radius:10px;}";
// The page area never shrinks below this on a small screen (the page scrolls inside it).
const QSize kSmallestPage(480, 320);
} // namespace

DialogPay::DialogPay(const QString& url, int width, int height, QWidget* parent, bool plain)
    : MDialogBase(parent), ui(std::make_unique<Ui::DialogPay>()), m_url(url)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_fixed = !plain;
    if (!plain) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground, true);
        setDarkShadow();
        sizeToPage(QSize(width, height));
        trackDpiChanges();
        // The outer margin, the card's top margin and the title row.
        setMovable(true, 52);
    } else {
        setWindowFlags(Qt::Window);
        ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
        ui->widgetParent->setStyleSheet(QStringLiteral("#widgetParent{background:white;border:none;border-radius:0px;}"));
        ui->widgetTitle->hide();
        sizeToPage(QSize(width, height));
    }

    const QSize page = ui->widgetWeb->size();
    m_cover = Utils::showWebCover(ui->widgetWeb, page.width(), page.height(), false);
    m_cover->setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->widgetWeb, &QWebWidget::loadOkay, this, [this] {
        if (m_cover) {
            Utils::fadeOut(m_cover);
            m_cover = nullptr;
        }
    });
    connect(ui->widgetWeb, &QWebWidget::invokeMethod, this, &DialogPay::onInvokeMethod);
    ui->widgetWeb->navigate(url);

    Utils::centerWidget(DialogHost::window(), this, 0, 0, true);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);
}

DialogPay::~DialogPay() = default;

void DialogPay::setTitle(const QString& title) { ui->label->setText(title); }

void DialogPay::loadUrl(const QString& url)
{
    m_url = url;
    ui->widgetWeb->navigate(url);
}

void DialogPay::setWebSize(int width, int height) { sizeToPage(QSize(width, height)); }

void DialogPay::sizeToPage(const QSize& wanted)
{
    QSize page = wanted;
    // Once at the size asked; once more with what the dialog would then be larger than the screen
    // taken off the page area.
    for (int pass = 0; pass < 2; ++pass) {
        ui->widgetWeb->setFixedSize(page);
        // The fixed size of before would hold the layout at the old size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The card's and the dialog's layouts take the new page size now, not at the next event round.
        ui->verticalLayout->invalidate();
        ui->verticalLayout->activate();
        ui->horizontalLayout->invalidate();
        ui->horizontalLayout->activate();
        adjustSize();
        const QSize excess = WindowPlacement::excess(this, DialogHost::window());
        if (excess.isNull())
            break;
        page = (page - excess).expandedTo(kSmallestPage);
    }
    if (m_fixed)
        setFixedSize(size());
    if (m_cover)
        m_cover->resize(page);
}

void DialogPay::setBlack(bool on)
{
    ui->widgetParent->setStyleSheet(QString::fromLatin1(on ? kDialogPayGreyFrame : kWhiteFrame));
    ui->pushButton->setEnabled(!on);
}

void DialogPay::on_pushButton_clicked() { close(); }

void DialogPay::onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments)
{
    Q_UNUSED(browserId);
    Q_UNUSED(frameId);
    if (method == QLatin1String("blackOn")) {
        setBlack(true);
    } else if (method == QLatin1String("blackOff")) {
        setBlack(false);
    } else if (method == QLatin1String("writeText")) {
        // The page passes an object; anything else, or an empty one, is ignored.
        if (arguments.isEmpty() || arguments.first().type() != QVariant::Map)
            return;
        const QVariantMap values = arguments.first().toMap();
        if (values.isEmpty())
            return;
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(values.first().toString(), QClipboard::Clipboard);
    }
}

// The meta-object code is compiled with this file rather than in the library's shared moc unit, so that
// only programs that use the class link the web engine.
#include "moc_DialogPay.cpp"

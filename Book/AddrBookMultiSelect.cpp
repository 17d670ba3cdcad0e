/*
 * Builds the picker panel once and brings it back to a known state for each use. The constructor
 * wires the request object, the search field, the three stack pages and their signals. After that,
 * resetData empties the selection and returns to the first level, and setMode picks the limit, tip
 * and entries for the task at hand. The two are independent: resetData leaves the mode, its limit
 * and the present and locked members as they were, so a caller that reuses the panel sets those
 * again itself.
 */
#include "Book/AddrBookMultiSelect.h"

#include "Book/AddrBookMultiSelectNames.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/ContactMultiSelectFirst.h"
#include "Book/DirBottons.h"
#include "DataCenter.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "translation/translateText.h"

#include "ui_AddrBookMultiSelect.h"

#include <QIcon>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

using namespace AddrBookMultiSelectNames;

namespace {
// The handle keeps at least 30 pixels, so a list of thousands of rows does not shrink it to a
// sliver.
const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical{       border: none;       background: transparent;       width: 6px;     border-radius:3px}            "
    ".QScrollBar::handle:vertical{       background-color: rgba(142,152,180,0.5);       min-height: 30px;\t  border-radius:3px;\t  "
    "width: 6px;   }            .QScrollBar::add-line:vertical{       border: none;       height: 2px; }            "
    ".QScrollBar::sub-line:vertical{       border: none;       height: 2px;}            .QScrollBar::add-page:vertical {\t\t"
    "background:transparent;      border-radius:20px;}            .QScrollBar::sub-page:vertical {\t\tbackground:transparent;      "
    "border-radius:20px;}");
} // namespace

AddrBookMultiSelect::AddrBookMultiSelect(QWidget* parent, int maxHeight, int width, bool embedded)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookMultiSelectClass>())
{
    ui->setupUi(this);
    // The form's width (the rows are laid out for it); callers that want another one resize the panel.
    Q_UNUSED(width)
    setMaximumHeight(maxHeight);
    if (embedded) {
        Utils::setFramelessShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
        ui->head_close->hide();
    } else {
        Utils::setFramelessShadow(this, 8, -4, 0, QColor(198, 213, 238, 127));
    }

    m_request = new HttpRequrest(this);
    // Both outcomes of a request arrive at one slot, so a failure takes the same way in as an
    // answer.
    connect(m_request, &HttpRequrest::response, this, &AddrBookMultiSelect::handleHttpResponse, Qt::UniqueConnection);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookMultiSelect::handleHttpResponse, Qt::UniqueConnection);
    routeAnswers();

    setUpSearchField();
    setUpPages();
    connectControls();

    // Select-all stays out of sight until showMembers has a page of members for it to act on.
    ui->checkBox_all->hide();
    ui->checkBox_all->setText(QString());

    // Search hits are kept in these four buckets for the life of the panel: resetData empties the
    // members and sets the shown count back to kShownStep, but relies on the keys and categories
    // given here.
    m_hits = {{QStringLiteral("my"), kPerson, QString(), {}, kShownStep},
              {QStringLiteral("enterprise"), kEnterprise, QString(), {}, kShownStep},
              {QStringLiteral("group"), kGroup, QString(), {}, kShownStep},
              {QStringLiteral("enterpriseGroup"), kCompanyGroup, QString(), {}, kShownStep}};

    ui->headWidget->hide();
    ui->label_bubble->hide();
    ui->checkResult->setText(translateText(QStringLiteral("确定")));
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
AddrBookMultiSelect::~AddrBookMultiSelect() = default;

void AddrBookMultiSelect::setUpSearchField()
{
    ui->widget_search->setIcon(kSearchIcon);
    ui->widget_search->setPlaceholderText(translateText(QStringLiteral("请输入用户名或3位以上号码")));
    ui->widget_search->lineEdit()->setMaxLength(20);
    ui->widget_search->setInputEnabled(true);
    // Typing and the return key lead to the same slot.
    connect(ui->widget_search, &LineEditWithIcon::textChangedSingal, this, &AddrBookMultiSelect::searchBtnClickSignal);
    connect(ui->widget_search, &LineEditWithIcon::returnPressedSignal, this, &AddrBookMultiSelect::searchBtnClickSignal);

    m_searchTimer = new QTimer(this);
    // Single shot gives one searchTimeout per start, and starting the timer again while it runs
    // begins the wait anew.
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &AddrBookMultiSelect::searchTimeout);
}

// The stack's three pages: the first-level entries, the list and the empty panel; the breadcrumb hidden.
void AddrBookMultiSelect::setUpPages()
{
    m_first = new ContactMultiSelectFirst(this);
    m_list = new MListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_empty = new ContactMultiSelectEmpty(this);
    // The order of these calls fixes the page numbers that setCurrentIndex uses as bare values: 0
    // the first level, 1 the list, 2 the empty panel. A page added in between would shift them
    // all.
    ui->stackedWidget->addWidget(m_first);
    ui->stackedWidget->addWidget(m_list);
    ui->stackedWidget->addWidget(m_empty);
    m_list->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
    m_list->setFocusPolicy(Qt::NoFocus);
    ui->stackedWidget->setCurrentIndex(0);

    ui->departments->hide();
    // 70 is the height without the breadcrumb, the same as in hideBreadcrumb; showBreadcrumb
    // raises it to 120.
    ui->widget->setFixedHeight(70);
    ui->line->hide();
    ui->head_line->hide();
    ui->departments->m_fontSize = 12;
}

// Has to run after setUpPages, which creates m_first, m_list and m_empty; connecting a null sender
// fails with no more than a runtime warning.
void AddrBookMultiSelect::connectControls()
{
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddrBookMultiSelect::scrollChanged);
    connect(ui->departments, &DirBottons::buttonClickSignal, this, &AddrBookMultiSelect::departmentBtnClick);
    connect(m_first, &ContactMultiSelectFirst::selectBtnClickSignal, this, &AddrBookMultiSelect::selectFirstClick);
    connect(m_list, &QListWidget::itemClicked, this, &AddrBookMultiSelect::listWidgetItemClickedSlot);
    connect(m_empty, &ContactMultiSelectEmpty::btnAddSignal, this, &AddrBookMultiSelect::addNewMemberSlot);
    connect(ui->checkBox_all, &CheckBox::checkedSignal, this, &AddrBookMultiSelect::on_checkBox_all_stateChanged);
}

MListWidget* AddrBookMultiSelect::listWidget() const { return m_list; }

QWidget* AddrBookMultiSelect::headWidget() const { return ui->headWidget; }

// Accepting the press ends it here; an ignored one would travel on to the parent widget.
void AddrBookMultiSelect::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AddrBookMultiSelect::hideEvent(QHideEvent* event)
{
    ui->widget_search->clear();
    QWidget::hideEvent(event);
}


// Starting a new navigation step early makes answers still on their way stale, so they cannot fill
// the list of the fresh panel.
void AddrBookMultiSelect::resetData(bool inviteOnly)
{
    m_selected.clear();
    beginStep();
    m_searchMode = false;
    m_searchTimer->stop();
    m_departmentId = kNoDepartment;
    m_enterpriseId.clear();
    // Without a category scrollChanged returns at once, so no page is requested while the first
    // level is showing.
    m_category.clear();
    // A group of an earlier opening would otherwise pass its id to group members found by a search.
    m_groupId.clear();
    m_enterpriseGroupId = kTop;
    m_enterpriseGroupLevel = 0;
    {
        // Emptying the field would otherwise signal a text change and lead into the search code;
        // the inner braces end the blocking right after the clear.
        const QSignalBlocker quiet(ui->widget_search);
        ui->widget_search->clear();
    }
    showFirstLevel();
    updateSelectCount();
    for (Hits& hits : m_hits) {
        hits.members.clear();
        hits.shown = kShownStep;
    }
    ui->checkBox_all->setState(CheckBox::Unchecked, false);
    ui->checkBox_all->hide();
    m_lockExisting = false;
    m_inviteOnly = inviteOnly;
    ui->checkResult->setStyleSheet(kConfirmDimmed);
}

// A case changes only the values it names; the others keep what an earlier mode left, or their
// initial value such as -1 for m_memberLimit.
void AddrBookMultiSelect::setMode(int mode)
{
    m_mode = mode;
    ui->label_bubble->show();
    ui->checkResult->setStyleSheet(kConfirmDimmed);
    DataCenter* dc = DataCenter::instance();
    const bool english = dc->languageCode == QLatin1String("en-US");
    // In modes 1 to 4 a personal account gets its entries without number 1. In mode 0 it gets no
    // setFirstEntries call, so the entries stay as they are.
    const bool personal = dc->isPersonalFreeAccount() || dc->isProvincePaidAccount() || dc->isPersonalPaidAccount();
    // The bubble does not size itself, so each tip brings two sizes: in mode 0 it is 240 by 90 for
    // English and 240 by 60 for other languages.
    auto tip = [this, english](const char* text, QSize en, QSize other, const char* picture) {
        const QSize size = english ? en : other;
        ui->label_bubble->setTipText(translateText(QString::fromUtf8(text)), size.width(), size.height(), QLatin1String(picture), 3);
    };
    switch (mode) {
    case 0:
        tip("单次仅支持添加常用联系人200人", {240, 90}, {240, 60}, ":/res/main/addrBook/tips_contacts.png");
        m_overLimitText = translateText(QStringLiteral("您本次添加的成员已达上限"));
        m_memberLimit = 200;
        if (!personal)
            setFirstEntries({1});
        break;
    case 1:
    case 2:
        tip("群组成员上限为300人", {202, 60}, {173, 60}, ":/res/main/addrBook/tips_group.png");
        m_overLimitText = translateText(QStringLiteral("您添加的成员已达上限"));
        m_memberLimit = 300;
        // Mode 2 writes 0 on purpose of the shared case: a picker used in mode 1 before would
        // otherwise keep the minimum of 2.
        m_minimumCount = mode == 1 ? 2 : 0;
        setFirstEntries(personal ? QVector<int>{2} : QVector<int>{2, 1});
        break;
    case 3:
        tip("预约会议时仅支持邀请200人，入会后可继续添加与会人", {260, 120}, {225, 80}, ":/res/main/addrBook/tips_meet.png");
        m_overLimitText = translateText(QStringLiteral("您当前添加的人数已超上限"));
        m_memberLimit = 200;
        setFirstEntries(personal ? QVector<int>{0} : QVector<int>{0, 1});
        break;
    case 4:
        // Takes back the show() above the switch, as this mode has no tip.
        ui->label_bubble->hide();
        setFirstEntries(personal ? QVector<int>{0} : QVector<int>{0, 1});
        break;
    default:
        break;
    }
    // Comes after the switch so that it works with the limit and minimum just chosen.
    updateSelectCount();
}

void AddrBookMultiSelect::setStandaloneWindow()
{
    setWindowTitle(translateText(QStringLiteral("Tessaly")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    // In Qt, changing the flags of a visible widget hides it, so the caller has to show the panel
    // after this call.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // A window has its own frame, and the panel's shadow effect would make every repaint render the
    // whole list again (with thousands of rows, each page appended cost more than the one before).
    setGraphicsEffect(nullptr);
    m_standalone = true;
}

// An empty style leaves the present one in place, while the title is replaced even by an empty
// text.
void AddrBookMultiSelect::setHeadTitle(const QString& headStyle, const QString& title, const QString& titleStyle)
{
    ui->head_title->setText(title);
    if (!headStyle.isEmpty())
        ui->headWidget->setStyleSheet(headStyle);
    if (!titleStyle.isEmpty())
        ui->head_title->setStyleSheet(titleStyle);
}

// Call this after resetData, which sets the lock back to false.
void AddrBookMultiSelect::setMemberLimit(int count, bool lockExisting, int limit)
{
    m_limitCount = count;
    m_lockExisting = lockExisting;
    m_limitLimit = limit;
}

void AddrBookMultiSelect::setExistingMemberCount(int count) { m_existingMemberCount = count; }

// Both maps are replaced, not added to. They are keyed by userId, so of two members with the same
// id the later one stays, and selection() lists them in id order.
void AddrBookMultiSelect::setSelectedMembers(const QList<CMember>& presentMembers, const QList<CMember>& lockedMembers)
{
    m_present.clear();
    m_locked.clear();
    for (const CMember& m : presentMembers) {
        if (!m.userId.isEmpty())
            m_present.insert(m.userId, m);
    }
    for (const CMember& m : lockedMembers) {
        if (!m.userId.isEmpty())
            m_locked.insert(m.userId, m);
    }
    updateSelectCount();
}

void AddrBookMultiSelect::setFirstEntries(const QVector<int>& entries) { m_first->setEntries(entries); }

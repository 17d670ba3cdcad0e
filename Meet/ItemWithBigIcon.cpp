/*
 * Shows one icon-and-text entry whose look is fixed by its kind at construction. Cloud entries
 * also carry the shared reply and an index into it, which recordFile resolves on each call.
 */
#include "Meet/ItemWithBigIcon.h"
#include "ui_ItemWithBigIcon.h"

#include "Tools/util/AppResources.h"

namespace {
const QString kGrey = QStringLiteral("color:#8E98B4;font-size:14px;background-color:transparent;");
const QString kDoc = QStringLiteral(":/res/main/meet/meet_plan/doc.png");
const QString kLocal = QStringLiteral(":/res/main/meet/meet_plan/record_local.png");
const QString kCloud = QStringLiteral(":/res/main/meet/meet_plan/record_cloud.png");
} // namespace

ItemWithBigIcon::ItemWithBigIcon(int kind, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ItemWithBigIcon>()), m_kind(kind)
{
    initAppResources();
    ui->setupUi(this);
    // Service texts (file names) are plain text.
    ui->labelText->setTextFormat(Qt::PlainText);
    // An unlisted kind keeps whatever the form itself defines. CloudFile gets only its icon here,
    // because its text differs per file and has to come through setText.
    switch (kind) {
    case SubtitleReady:
        setIcon(kDoc);
        setText(tr("字幕记录"));
        break;
    case SubtitlePending:
        setIcon(kDoc);
        setText(tr("文件正在生成中…"));
        ui->labelText->setStyleSheet(kGrey);
        break;
    case LocalRecording:
        setIcon(kLocal);
        setText(tr("本地录制"));
        break;
    case CloudFile:
        setIcon(kCloud);
        break;
    case CloudPending:
        setIcon(kCloud);
        setText(tr("云录制正在生成中…"));
        ui->labelText->setStyleSheet(kGrey);
        break;
    default:
        break;
    }
}

ItemWithBigIcon::~ItemWithBigIcon() = default;

void ItemWithBigIcon::setIcon(const QString& path)
{
    ui->bigIcon->setVisible(!path.isEmpty());
    if (!path.isEmpty())
        ui->bigIcon->setImage(path)->setImageSize(32, 32);
}

void ItemWithBigIcon::setText(const QString& text) { ui->labelText->setText(text); }

QString ItemWithBigIcon::text() const { return ui->labelText->text(); }

const RecordFileRecord* ItemWithBigIcon::recordFile() const
{
    // With 3 records the indexes 0 to 2 are valid; the default -1, an index of 3 and an unset
    // reply all give null.
    if (!reply || recordIndex < 0 || recordIndex >= reply->meeting.records.size())
        return nullptr;
    // Points into the reply's own list, so it is valid only while the reply lives and its records
    // stay unchanged.
    return &reply->meeting.records.at(recordIndex);
}

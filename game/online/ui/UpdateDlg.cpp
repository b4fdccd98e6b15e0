/*
 * Builds and runs the news dialog: it compares the latest published version with the running one,
 * lists news messages with read checkboxes, shows the selected message's text and edits the check
 * schedule. All data comes from the TWebUpdate passed in. Refresh and FillList parse its stored
 * version file, "Check now" calls Fetch before refreshing, and the row checks are written back
 * through SaveReadState, which then calls the notice callback. The news view opens no links
 * itself; its anchors arrive as "site:" or "link:N", and OpenLink turns them into web addresses.
 * FormShow runs once on first show, and done stores the schedule and read marks on every close.
 */
#include "game/online/ui/UpdateDlg.h"

#include "game/online/InBoxNames.h"
#include "game/online/WebUpdate.h"
#include "game/platform/Desktop.h"
#include "game/platform/Product.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Each row keeps its message id and body in column 0 under these roles; SaveReadState reads the id
// back and ShowSelected reads the body.
constexpr int IdRole = Qt::UserRole;
constexpr int BodyRole = Qt::UserRole + 1;
// Used by StoreSchedule when the days field does not hold a number.
constexpr int DefaultDays = 10;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Drops every trailing slash so that an appended path gets exactly one: "x//" becomes "x", and
// "/download.htm" then follows a single slash.
std::string BaseUrl(std::string site) {
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

// The minor number is zero-padded to two digits: major 3 with minor 5 shows as "3.05".
QString VersionText(const TVersionNumber& version) {
    return QString("%1.%2").arg(version.Major).arg(version.Minor, 2, 10, QChar('0'));
}

// Day numbers count from 30 December 1899: day 0 is that date and day 2 is 1 January 1900.
QDate DayDate(int day) {
    return QDate(1899, 12, 30).addDays(day);
}

} // namespace

TNewsBrowser::TNewsBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// Returning an empty value for every request means images or style sheets named by a page are
// never loaded.
QVariant TNewsBrowser::loadResource(int, const QUrl&) {
    return {};
}

TUpdateDlg::TUpdateDlg(TWebUpdate& update, std::function<void()> notice, bool developerMode,
                       QWidget* parent)
    : TSkinDialog(parent, 4500), FUpdate(update), FNotice(std::move(notice)) {
    setObjectName("UpdateDlg");
    QString caption = QString("News about %1").arg(Product::Name);
    if (developerMode)
        caption += QString(" - Day:%1").arg(TodayDayNumber());
    setWindowTitle(caption);

    VerLab = new QLabel(this);
    VerLab->setObjectName("VerLab");
    UpdLab = new QLabel(this);
    UpdLab->setObjectName("UpdLab");
    HereLab = new QLabel("<a href=\"download\">here.</a>", this);
    HereLab->setObjectName("HereLab");
    HereLab->setTextFormat(Qt::RichText);
    MsgLab = new QLabel(this);
    MsgLab->setObjectName("MsgLab");

    MsgListView = new QTreeWidget(this);
    MsgListView->setObjectName("MsgListView");
    MsgListView->setHeaderLabels({"", "Date", "Subject"});
    MsgListView->setRootIsDecorated(false);
    MsgListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsgListView->header()->setStretchLastSection(true);
    MsgListView->setColumnWidth(0, 32);
    MsgListView->setColumnWidth(1, 110);
    NoNewsPanel = new QLabel("No News", this);
    NoNewsPanel->setObjectName("NoNewsPanel");
    NoNewsPanel->setAlignment(Qt::AlignCenter);
    ChkHide = new QCheckBox("Hide checked messages", this);
    ChkHide->setObjectName("ChkHide");
    Body = new TNewsBrowser(this);
    Body->setObjectName("Body");

    auto* schedule = new QGroupBox("Check for news", this);
    schedule->setObjectName("ChkRadio");
    NeverRadio = new QRadioButton("Never", schedule);
    StartRadio = new QRadioButton("When program starts", schedule);
    EveryRadio = new QRadioButton("Every", schedule);
    auto* modes = new QButtonGroup(this);
    modes->addButton(NeverRadio, 0);
    modes->addButton(StartRadio, 1);
    modes->addButton(EveryRadio, 2);
    DaysEdit = new QLineEdit(schedule);
    DaysEdit->setObjectName("DaysEdit");
    DaysEdit->setMaxLength(4);
    DaysEdit->setFixedWidth(48);
    auto* every = new QHBoxLayout;
    every->addWidget(EveryRadio);
    every->addWidget(DaysEdit);
    every->addWidget(new QLabel("days", schedule));
    every->addStretch();
    auto* scheduleLayout = new QVBoxLayout(schedule);
    scheduleLayout->addWidget(NeverRadio);
    scheduleLayout->addWidget(StartRadio);
    scheduleLayout->addLayout(every);

    CheckBtn = new QPushButton("Check now", this);
    CheckBtn->setObjectName("CheckBtn");
    CheckLab = new QLabel("News checked ok.", this);
    CheckLab->setObjectName("CheckLab");
    CheckLab->hide();
    OkBtn = new QPushButton("&Done", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    HelpBtn = new QPushButton("Help", this);
    HelpBtn->setObjectName("HelpBtn");

    auto* versions = new QHBoxLayout;
    versions->setSpacing(0);
    versions->addWidget(UpdLab);
    versions->addWidget(HereLab);
    versions->addStretch();
    auto* check = new QVBoxLayout;
    check->addWidget(CheckBtn);
    check->addWidget(CheckLab);
    check->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addWidget(schedule);
    lower->addLayout(check);
    lower->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(VerLab);
    layout->addLayout(versions);
    layout->addWidget(MsgLab);
    layout->addWidget(MsgListView, 1);
    layout->addWidget(NoNewsPanel, 1);
    layout->addWidget(ChkHide);
    layout->addWidget(Body, 1);
    layout->addLayout(lower);
    layout->addLayout(buttons);
    resize(600, 520);

    const TUpdateSchedule current = FUpdate.Schedule();
    DaysEdit->setText(QString::number(current.IntervalDays));
    // The button ids 0, 1 and 2 match the schedule mode values, and StoreSchedule writes them back
    // in the same order.
    modes->button(current.Mode)->setChecked(true);
    DaysEdit->setEnabled(current.Mode == 2);
    // Keeps the days field editable only while Every is chosen, matching the initial state set
    // just above.
    connect(EveryRadio, &QRadioButton::toggled, DaysEdit, &QLineEdit::setEnabled);
    connect(ChkHide, &QCheckBox::clicked, this, [this] { ChkHideClick(); });
    connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(MsgListView, &QTreeWidget::currentItemChanged, this, [this] { ShowSelected(); });
    connect(HereLab, &QLabel::linkActivated, this,
            [this] { Desktop::OpenWebAddress(BaseUrl(FUpdate.Site()) + "/download.htm"); });
    // Because the browser opens no links itself, every click on a page link arrives here.
    connect(Body, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenLink(url); });
}

void TUpdateDlg::showEvent(QShowEvent* event) {
    TSkinDialog::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TUpdateDlg::FormShow() {
    ShowWelcome();
    const std::string problem = Refresh();
    // Told once the dialog is on the screen.
    if (!problem.empty())
        QTimer::singleShot(0, this,
                           [this, problem] { QMessageBox::critical(this, "Error", Q(problem)); });
}

void TUpdateDlg::ShowWelcome() {
    // The welcome page has no "link:N" targets, so the previous message's links are cleared and no
    // index can reach them.
    Body->Links.clear();
    Body->setHtml(Q(NewsPage("Click <a href=\"site:\">here</a> to visit our web site")));
}

std::string TUpdateDlg::Refresh() {
    std::string message;
    // Parse with true puts any problem text in message. An invalid file leaves only the fallback
    // texts from ShowVersions.
    const TVersionFile data = FUpdate.Parse(true, message);
    ShowVersions(data.Valid());
    if (data.Valid()) {
        VerLab->setText(QString("The latest version is %1. You are currently running version %2")
                            .arg(VersionText(data.Latest()), VersionText(data.Running())));
        const TVersionNumber latest = data.Latest(), running = data.Running();
        // Three cases are handled: nothing newer exists; a newer version shares the running major
        // number (a free upgrade, e.g. 2.03 to 2.10); or the major number differs (how to upgrade,
        // e.g. 2.03 to 3.00).
        if (!data.NewerExists())
            UpdLab->setText("You are running the latest version so no update is required. To "
                            "visit our update page anyhow, click ");
        else if (latest.Major == running.Major)
            UpdLab->setText(
                QString("You can upgrade for free to version %1 ").arg(VersionText(latest)));
        else
            UpdLab->setText(QString("Version %1 is out. To find out how to upgrade, click ")
                                .arg(VersionText(latest)));
    }
    FillList();
    return message;
}

// When valid, this only shows the link and the message line, leaving VerLab and UpdLab for Refresh
// to fill.
void TUpdateDlg::ShowVersions(bool valid) {
    HereLab->setVisible(valid);
    MsgLab->setText(
        QString("Please read any messages below for news about %1.").arg(Product::Name));
    if (valid)
        return;
    VerLab->setText(QString("%1 %2").arg(Product::Name, Product::Version));
    // With no site configured, the dialog says so instead of asking for a check.
    UpdLab->setText(FUpdate.Site().empty()
                        ? QString(TWebUpdate::NoSite)
                        : "Online version data not read yet, please press the 'Check now' button.");
}

void TUpdateDlg::FillList() {
    std::string ignored;
    // Problems are ignored here; Refresh is the place that returns them.
    const TVersionFile data = FUpdate.Parse(false, ignored);
    const TReadList read(FUpdate.ReadList());
    const std::vector<const TNewsMessage*> news = data.News();
    // Clearing drops all rows and their checks, so ChkHideClick and CheckBtnClick save the read
    // state before this runs.
    MsgListView->clear();
    for (const TNewsMessage* message : news) {
        const bool isRead = read.Contains(message->Id);
        if (isRead && ChkHide->isChecked())
            continue;
        // A message without a day is shown with today's date.
        const QDate date = message->Day ? DayDate(*message->Day) : QDate::currentDate();
        auto* row = new QTreeWidgetItem(
            MsgListView, {"", date.toString(Qt::ISODate), QString::fromStdString(message->Title)});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, isRead ? Qt::Checked : Qt::Unchecked);
        row->setData(0, IdRole, Q(message->Id));
        row->setData(0, BodyRole, Q(message->Body));
    }
    // The hide box stays visible while news exists, even when every row is hidden, so hiding can
    // still be turned off.
    ChkHide->setVisible(!news.empty());
    const bool empty = MsgListView->topLevelItemCount() == 0;
    NoNewsPanel->setVisible(empty);
    MsgListView->setVisible(!empty);
    if (empty)
        ShowWelcome();
    else
        MsgListView->setCurrentItem(MsgListView->topLevelItem(0));
}

void TUpdateDlg::ShowSelected() {
    const QTreeWidgetItem* row = MsgListView->currentItem();
    if (!row)
        return;
    TNewsPage page = NewsBodyPage(row->data(0, BodyRole).toString().toStdString());
    // The links are replaced together with the page, so "link:N" indexes always refer to the page
    // on screen.
    Body->Links = std::move(page.Links);
    Body->setHtml(Q(page.Html));
}

void TUpdateDlg::OpenLink(const QUrl& target) {
    const QString text = target.toString();
    if (text == "site:") {
        Desktop::OpenWebAddress(BaseUrl(FUpdate.Site()));
        return;
    }
    bool number = false;
    // Parses the text after "link:". For example, "link:2" gives 2 and opens Links[2], while a
    // non-number, a negative or a too large index opens nothing.
    const int index = text.mid(5).toInt(&number);
    if (!text.startsWith("link:") || !number || index < 0 || size_t(index) >= Body->Links.size())
        return;
    // Links of news are opened over https, whatever they were written with.
    const QUrl page(Q("https://" + Body->Links[size_t(index)]), QUrl::StrictMode);
    // StrictMode parsing plus the scheme and host checks skip any link text that does not form an
    // https address with a host.
    if (page.isValid() && page.scheme() == "https" && !page.host().isEmpty())
        Desktop::OpenUrl(page);
}

void TUpdateDlg::SaveReadState() {
    std::vector<std::pair<std::string, bool>> flags;
    // Only rows currently in the list are collected; rows hidden by the checkbox are not part of
    // this save.
    for (int i = 0; i < MsgListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = MsgListView->topLevelItem(i);
        flags.emplace_back(row->data(0, IdRole).toString().toStdString(),
                           row->checkState(0) == Qt::Checked);
    }
    FUpdate.SaveReadState(flags);
    if (FNotice)
        FNotice();
}

void TUpdateDlg::ChkHideClick() {
    // Saving first keeps checks made before the click, because FillList rebuilds the rows from the
    // stored read list.
    SaveReadState();
    FillList();
}

void TUpdateDlg::CheckBtnClick() {
    QElapsedTimer clock;
    clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CheckLab->hide();
    CheckBtn->setEnabled(false);
    // Saved before the fetch, because Refresh rebuilds the list from the stored read marks.
    SaveReadState();
    std::string message;
    const bool fetched = FUpdate.Fetch(true, message);
    if (!message.empty())
        QMessageBox::critical(this, "Error", Q(message));
    FUpdate.CountUnread();
    if (const std::string problem = Refresh(); !problem.empty())
        QMessageBox::critical(this, "Error", Q(problem));
    if (FNotice)
        FNotice();
    // A quick answer still shows that something happened.
    if (const qint64 left = MinBusyMs - clock.elapsed(); left > 0) {
        QEventLoop wait;
        QTimer::singleShot(int(left), &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
    CheckBtn->setEnabled(true);
    // The "News checked ok." label appears only when Fetch reported success.
    CheckLab->setVisible(fetched);
}

void TUpdateDlg::StoreSchedule() {
    bool number = false;
    // Any text that is not a whole number falls back to 10 days, and zero or negative values
    // become 1 below; for example, "0" stores 1.
    int days = DaysEdit->text().trimmed().toInt(&number);
    if (!number)
        days = DefaultDays;
    // Every is taken as the mode whenever neither of the first two is checked.
    const int mode = NeverRadio->isChecked() ? 0 : StartRadio->isChecked() ? 1 : 2;
    FUpdate.SetSchedule(std::max(1, days), mode);
}

void TUpdateDlg::done(int result) {
    // However the dialog closes, its choices are kept.
    StoreSchedule();
    // SaveReadState also calls the notice, so the notice runs on close as well.
    SaveReadState();
    TSkinDialog::done(result);
}

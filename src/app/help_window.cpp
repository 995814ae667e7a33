/*
 * Shows the program's help pages from the compiled-in resources under qrc:/help/ in a top-level
 * window with a contents list, a text browser and Back, Forward and Contents buttons. Every way of
 * choosing a page (a list click, the Contents button, show_help_page) goes through show_page,
 * which changes the browser's source only when it differs. The browser's sourceChanged signal then
 * drives sync_contents, so the list selection follows links and history as well. The history
 * signals switch Back and Forward on and off. show_help_page keeps at most one window alive
 * through a static QPointer; because the window deletes itself on close, the next call builds a
 * fresh one.
 */
#include "app/help_window.h"

#include "app/toolbar_pictures.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace flowrig {

namespace {

// Page names are appended to this prefix, so "menus.html" becomes qrc:/help/menus.html.
// current_page and sync_contents take back only the URL's file name, so listed pages must sit
// directly under this root.
const QString kRoot = "qrc:/help/";

} // namespace

const QList<QPair<QString, QString>>& HelpWindow::pages()
{
    // Built once, on the first call. Its order is the order of the contents list, and its file
    // names are the keys the list items carry.
    static const QList<QPair<QString, QString>> list = {
        {"index.html", "Welcome to Flowrig"},
        {"menus.html", "Menus"},
        {"toolbar.html", "Toolbar"},
        {"canvas.html", "Drawing on the canvas"},
        {"equipment.html", "Equipment and property dialogs"},
        {"running.html", "Running a process"},
        {"runcontrol.html", "Run control, trends and export"},
        {"settings.html", "Process settings"},
        {"files.html", "Files"},
        {"printing.html", "Printing"},
        {"calculator.html", "Calculator"},
        {"about.html", "About and system information"},
    };
    return list;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    init_resources();
    setObjectName("help_window");
    setWindowTitle("Flowrig Help");
    setWindowIcon(application_icon());
    // Closing destroys the window; this is what turns show_help_page's QPointer null.
    setAttribute(Qt::WA_DeleteOnClose);

    back_ = new QToolButton(this);
    back_->setObjectName("help_back");
    back_->setText("Back");
    back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setShortcut(QKeySequence::Back);
    // Back and Forward stay disabled until the browser's backwardAvailable and forwardAvailable
    // signals enable them.
    back_->setEnabled(false);
    forward_ = new QToolButton(this);
    forward_->setObjectName("help_forward");
    forward_->setText("Forward");
    forward_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    forward_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    auto* home = new QToolButton(this);
    home->setObjectName("help_home");
    home->setText("Contents");
    home->setToolButtonStyle(Qt::ToolButtonTextOnly);

    contents_ = new QListWidget(this);
    contents_->setObjectName("help_contents");
    for (const auto& [file, title] : pages()) {
        auto* item = new QListWidgetItem(title, contents_);
        // The file name lives in UserRole; the click handlers and sync_contents compare against
        // it, and the title is only shown.
        item->setData(Qt::UserRole, file);
    }

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("help_browser");
    // Links outside the help open in the desktop's browser; qrc links still navigate inside this
    // view.
    browser_->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    // Extra width goes to the browser, not the contents list.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home);
    bar->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(bar);
    outer->addWidget(splitter, 1);
    resize(780, 560);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { show_page("index.html"); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sync_contents);
    // A list click can fire itemClicked and itemActivated both; show_page's equality check makes
    // the second call do nothing.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { show_page(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { show_page(item->data(Qt::UserRole).toString()); });

    // The browser starts with an empty source, so this always loads the welcome page.
    show_page("index.html");
}

void HelpWindow::show_page(const QString& page)
{
    const QUrl url(kRoot + page);
    // Skipping an unchanged URL keeps repeated requests for the page already shown from reloading
    // it.
    if (browser_->source() != url)
        browser_->setSource(url);
}

QString HelpWindow::current_page() const { return browser_->source().fileName(); }

void HelpWindow::sync_contents(const QUrl& url)
{
    // A page that is not in the contents list finds no row and leaves the selection as it was.
    const QString page = url.fileName();
    for (int i = 0; i < contents_->count(); ++i) {
        if (contents_->item(i)->data(Qt::UserRole).toString() == page) {
            // Blocks the list's own signals while its row follows the browser.
            const QSignalBlocker block(contents_);
            contents_->setCurrentRow(i);
            return;
        }
    }
}

HelpWindow* show_help_page(const QString& page)
{
    // Becomes null once the window closes and deletes itself, so a new window is built on the next
    // request.
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    window->show_page(page);
    window->show();
    // An existing window may be hidden behind others; raise and activate bring it forward.
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace flowrig

#pragma once

#include <QWidget>

class QListWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace flowrig {

// "Flowrig Help": the program's own help pages, compiled in, with a contents list
// and back and forward.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Show a page by its file name ("index.html", "calculator.html").
    void show_page(const QString& page);
    QString current_page() const;

    QTextBrowser* browser() const { return browser_; }
    QListWidget* contents() const { return contents_; }

    // The pages of the contents list: file name and title, in reading order.
    static const QList<QPair<QString, QString>>& pages();

private:
    void sync_contents(const QUrl& url);

    QListWidget* contents_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
};

// Open the one help window (made on first use, then raised) at `page`.
HelpWindow* show_help_page(const QString& page = "index.html");

} // namespace flowrig

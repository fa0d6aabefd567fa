// The help window: the program's help pages, shipped in its resources, in a browser with
// Contents, Back and Forward. Each help topic number the program gives its boxes and windows
// has its place on one of the pages.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace platform {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The page and place of a topic; an unknown topic is the contents.
    static QUrl topicurl(int topic);
    static QUrl contentsurl();

    void showtopic(int topic);
    void showcontents();

    QTextBrowser* browser() const { return browser_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void open(const QUrl& url);

    QTextBrowser* browser_;
    QToolButton* contents_;
    QToolButton* back_;
    QToolButton* forward_;
    bool placed_ = false;
};

}  // namespace platform

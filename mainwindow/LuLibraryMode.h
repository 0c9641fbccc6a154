#pragma once

#include <QObject>

class QLabel;
class QTabWidget;
class QWidget;

// Where the library is browsed. While the library is chosen and no
// recording is watched, its view takes the picture area, the largest place
// of the window, as a photo manager's library takes the middle of its
// window; a drive played gives the pictures their place back, and the view
// goes to its tab beside the list, where the next drive can be chosen
// while this one plays. While the view is in the picture area its tab keeps
// one line saying where the library went, and the map above it, where the
// drives are drawn, takes the room.
class LuLibraryMode : public QObject
{
    Q_OBJECT

public:
    // `pictureArea`: what lies over the pictures while nothing plays;
    // `page`: the library's tab among `tabs`, with a vertical box layout of
    // its own. The widget holding `tabs` is the one that gives way.
    LuLibraryMode(QWidget *view, QWidget *pictureArea, QTabWidget *tabs, QWidget *page, QObject *parent = nullptr);

    // The library's tab is the one chosen.
    void setChosen(bool chosen);
    // A recording is on the pictures (playing or paused).
    void setWatching(bool watching);
    bool inPictureArea() const { return m_inPictureArea; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fitTabs();
    void retranslate();

    QWidget *m_view;
    QWidget *m_pictureArea;
    QTabWidget *m_tabs;
    QWidget *m_page;
    QLabel *m_note;
    bool m_chosen = false;
    bool m_watching = false;
    bool m_inPictureArea = false;
};

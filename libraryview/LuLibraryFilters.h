#pragma once

#include "LuCatalogQuery.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;

// The library's filters above its drives: from and to (the recorder's
// dates, "any" at either end), the camera, the kind of event, protected
// only. In one row where it is wide enough, else in two columns. The camera
// folders offered read as LuLibraryView::cameraText() has them, unless two
// would read alike. Its texts are the library view's, in the view's
// translation context.
class LuLibraryFilters : public QWidget
{
    Q_OBJECT

public:
    explicit LuLibraryFilters(QWidget *parent = nullptr);

    LuCatalogQuery::Filter filter() const;
    // Offers the cameras of `days` beside those offered already.
    void addCameras(const QVector<LuCatalogQuery::Day> &days);
    // Offers no camera (another library).
    void clearCameras();
    // How the camera folder `folder` reads in the lists.
    QString cameraLabel(const QString &folder) const;
    // The newest drive's day: where a calendar opens while its date is "any".
    void setNewest(const QDate &day) { m_newest = day; }

signals:
    void changed();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void arrange();
    // Where a date's calendar opens while the date is "any": at the other
    // bound's month when that is set, else at the newest drive's.
    QDate calendarPage(const QDateEdit *edit) const;
    // The camera filter's entries: the folders, as they read.
    void offerCameras(QStringList folders);

    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_camera;
    QComboBox *m_event;
    QCheckBox *m_protected;
    QGridLayout *m_grid;
    bool m_inRow = false;
    QDate m_newest;
    // Each camera folder known, as it reads; folders whose readable forms
    // would look alike read as their names.
    QHash<QString, QString> m_cameraLabels;
};

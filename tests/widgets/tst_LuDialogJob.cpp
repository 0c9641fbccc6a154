// The life cycle the import and export dialogs share, on a dialog of the
// same form around a job that steps until it is cancelled or told how to
// end: Cancel mid-way leaves the dialog ready again, a failure shows what
// the dialog says of it, a second job starts after either, and closing
// follows the dialog's policy (stay to say the outcome, or wait and go).
#include "LuDialogJob.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// Steps one by one, each step waiting for the test to allow it, until it
// is cancelled or has made `steps`; `fail` ends it with a message.
class SteppedJob : public QObject
{
    Q_OBJECT

public:
    struct Shared {
        QSemaphore allowed; // one release per step
        std::atomic_bool sawCancel{false};
        std::atomic_bool gone{false};
    };
    SteppedJob(std::shared_ptr<Shared> shared, int steps, bool fail)
        : m_shared(std::move(shared))
        , m_steps(steps)
        , m_fail(fail)
    {
    }
    ~SteppedJob() override { m_shared->gone = true; }

    void cancel()
    {
        m_cancel = true;
        m_shared->sawCancel = true;
        m_shared->allowed.release(); // a waiting step notices at once
    }

    void run()
    {
        int done = 0;
        while (done < m_steps && !m_cancel) {
            m_shared->allowed.acquire();
            if (m_cancel)
                break;
            ++done;
            emit step(done, m_steps);
        }
        // A step said after the cancel, as a job tidying up says one.
        if (m_cancel)
            emit step(done, m_steps);
        const bool ok = !m_cancel && !m_fail;
        emit ended(ok, m_cancel ? QStringLiteral("cancelled") : m_fail ? QStringLiteral("disk full") : QString());
        emit finished();
    }

signals:
    void step(int done, int total);
    void ended(bool ok, const QString &message);
    void finished();

private:
    std::shared_ptr<Shared> m_shared;
    int m_steps;
    bool m_fail;
    std::atomic_bool m_cancel{false};
};

// A dialog of the import's and the export's form.
class JobDialog : public QDialog
{
public:
    explicit JobDialog(LuDialogJob::ClosePolicy policy)
        : m_choice(new QLineEdit(this))
        , m_start(new QPushButton(QStringLiteral("Start"), this))
        , m_cancel(new QPushButton(this))
        , m_progress(new QProgressBar(this))
        , m_status(new QLabel(this))
        , m_run(new LuDialogJob(this, {m_cancel, m_progress, m_status}, policy, [this](bool editable) {
            m_choice->setEnabled(editable);
            m_start->setEnabled(editable);
        }))
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{m_choice, m_progress, m_status, m_start, m_cancel})
            layout->addWidget(w);
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            if (!m_run->cancel())
                QDialog::reject();
        });
    }
    ~JobDialog() override { m_run->stop(false); }

    void start(std::shared_ptr<SteppedJob::Shared> shared, int steps, bool fail)
    {
        auto *job = new SteppedJob(std::move(shared), steps, fail);
        connect(job, &SteppedJob::step, this, [this](int done, int total) {
            m_run->setProgress(done, total);
            m_run->sayStep(QStringLiteral("step %1").arg(done));
        }, Qt::QueuedConnection);
        connect(job, &SteppedJob::ended, this, [this](bool ok, const QString &message) {
            ++m_ends;
            m_run->ended(ok, ok ? QStringLiteral("done") : QStringLiteral("failed: %1").arg(message));
        }, Qt::QueuedConnection);
        m_run->start(job, [job] { job->run(); }, QStringLiteral("starting"));
    }

    void reject() override
    {
        if (m_run->mayClose())
            QDialog::reject();
    }

    QLineEdit *m_choice;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QLabel *m_status;
    LuDialogJob *m_run;
    int m_ends = 0;
};

QString lifeCycle(const char *source)
{
    return QCoreApplication::translate("LuDialogJob", source);
}
}

class tst_LuDialogJob : public QObject
{
    Q_OBJECT

private slots:
    void readyBeforeAnyJob()
    {
        JobDialog dialog(LuDialogJob::CancelAndStay);
        QCOMPARE(dialog.m_cancel->text(), lifeCycle("关闭"));
        QVERIFY(!dialog.m_progress->isVisibleTo(&dialog));
        QVERIFY(!dialog.m_run->isRunning());
    }

    // Cancel mid-way: "cancelling" stays over the job's late step, and the
    // end leaves the dialog ready for the next job, which then completes.
    void cancelMidwayLeavesTheDialogReady()
    {
        JobDialog dialog(LuDialogJob::CancelAndStay);
        dialog.show();
        auto shared = std::make_shared<SteppedJob::Shared>();
        dialog.start(shared, 10, false);
        QVERIFY(dialog.m_run->isRunning());
        QCOMPARE(dialog.m_cancel->text(), lifeCycle("取消"));
        QVERIFY(!dialog.m_choice->isEnabled() && !dialog.m_start->isEnabled());
        QCOMPARE(dialog.m_status->text(), QStringLiteral("starting"));
        shared->allowed.release(3);
        QTRY_COMPARE(dialog.m_progress->value(), 300);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("step 3"));

        QTest::mouseClick(dialog.m_cancel, Qt::LeftButton);
        QVERIFY(shared->sawCancel);
        QCOMPARE(dialog.m_status->text(), lifeCycle("正在取消…"));
        QTRY_COMPARE(dialog.m_ends, 1);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("failed: cancelled"));
        QCOMPARE(dialog.m_progress->value(), 300); // not filled: it did not complete
        QCOMPARE(dialog.m_cancel->text(), lifeCycle("关闭"));
        QVERIFY(dialog.m_choice->isEnabled() && dialog.m_start->isEnabled());
        QTRY_VERIFY(!dialog.m_run->isRunning());
        QTRY_VERIFY(shared->gone);
        QVERIFY(dialog.isVisible());

        auto again = std::make_shared<SteppedJob::Shared>();
        dialog.start(again, 2, false);
        QCOMPARE(dialog.m_progress->value(), 0);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("starting")); // no "cancelling" left over
        again->allowed.release(2);
        QTRY_COMPARE(dialog.m_ends, 2);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("done"));
        QCOMPARE(dialog.m_progress->value(), 1000);
        QVERIFY(dialog.m_start->isEnabled());
    }

    // A failure shows what the dialog says of it and leaves it ready.
    void failureShowsItsMessage()
    {
        JobDialog dialog(LuDialogJob::CancelAndStay);
        dialog.show();
        auto shared = std::make_shared<SteppedJob::Shared>();
        dialog.start(shared, 4, true);
        shared->allowed.release(4);
        QTRY_COMPARE(dialog.m_ends, 1);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("failed: disk full"));
        QCOMPARE(dialog.m_progress->value(), 1000); // every step made: the bar as the job left it
        QCOMPARE(dialog.m_cancel->text(), lifeCycle("关闭"));
        QVERIFY(dialog.m_start->isEnabled() && dialog.m_choice->isEnabled());
        QVERIFY(!shared->sawCancel);
    }

    // Escape while a job runs: the export's dialog cancels and stays to say
    // the outcome; the import's cancels, takes the job's last words and goes.
    void closingFollowsThePolicy_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("cancel and stay") << int(LuDialogJob::CancelAndStay) << true;
        QTest::newRow("cancel and close") << int(LuDialogJob::CancelAndClose) << false;
    }
    void closingFollowsThePolicy()
    {
        QFETCH(int, policy);
        QFETCH(bool, staysOpen);
        JobDialog dialog{LuDialogJob::ClosePolicy(policy)};
        dialog.show();
        auto shared = std::make_shared<SteppedJob::Shared>();
        dialog.start(shared, 10, false);
        shared->allowed.release(1);
        QTRY_COMPARE(dialog.m_progress->value(), 100);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(shared->sawCancel);
        QCOMPARE(dialog.isVisible(), staysOpen);
        if (!staysOpen) {
            // Waited for: its end arrived before the dialog went.
            QVERIFY(!dialog.m_run->isRunning());
            QCOMPARE(dialog.m_ends, 1);
        }
        QTRY_COMPARE(dialog.m_ends, 1);
        QCOMPARE(dialog.m_status->text(), QStringLiteral("failed: cancelled"));
    }

    // A dialog destroyed while its job runs cancels the job and waits for it.
    void destroyedWhileRunning()
    {
        auto shared = std::make_shared<SteppedJob::Shared>();
        {
            JobDialog dialog(LuDialogJob::CancelAndStay);
            dialog.start(shared, 10, false);
            QVERIFY(dialog.m_run->isRunning());
        }
        QVERIFY(shared->sawCancel);
        QTRY_VERIFY(shared->gone);
    }
};

QTEST_MAIN(tst_LuDialogJob)
#include "tst_LuDialogJob.moc"

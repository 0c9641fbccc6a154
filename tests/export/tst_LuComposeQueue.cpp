// The pictures made ahead of the encoder: taken in order with what was made
// into them, never more made than the pool holds untaken, a failure said
// after the pictures before it, and a queue given up half-way stops its
// maker instead of leaving it waiting for a picture that never comes back.
#include "LuComposeQueue.h"
#include "LuH264Writer.h"

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>

namespace {
std::vector<AVFrame *> pool(int count)
{
    std::vector<AVFrame *> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(LuH264Writer::newPicture(64, 32));
    return pictures;
}
}

class tst_LuComposeQueue : public QObject
{
    Q_OBJECT

private slots:
    void inOrderAndBounded()
    {
        std::atomic_int made{0};
        std::atomic_int taken{0};
        std::atomic_int mostAhead{0};
        LuComposeQueue queue(pool(3), 40, [&](int index, AVFrame *picture) {
            // Never more out than the pool's three: the one being made, two untaken.
            mostAhead = std::max(mostAhead.load(), index - taken.load());
            picture->data[0][0] = uint8_t(index);
            picture->pts = index;
            ++made;
            return QString();
        });
        for (int n = 0; n < 40; ++n) {
            QString error;
            AVFrame *picture = queue.take(&error);
            QVERIFY2(picture, qPrintable(error));
            QCOMPARE(picture->pts, int64_t(n));
            QCOMPARE(int(picture->data[0][0]), n);
            ++taken;
            queue.give(picture);
        }
        QCOMPARE(made.load(), 40);
        QVERIFY2(mostAhead.load() <= 2, qPrintable(QString::number(mostAhead.load())));
        // Past the last picture: said, not waited for.
        QString error;
        QVERIFY(!queue.take(&error));
        QVERIFY(!error.isEmpty());
    }

    void failureAfterThePicturesBefore()
    {
        LuComposeQueue queue(pool(3), 10, [](int index, AVFrame *picture) {
            picture->pts = index;
            return index == 4 ? QStringLiteral("front.mp4: cannot be decoded") : QString();
        });
        for (int n = 0; n < 4; ++n) {
            QString error;
            AVFrame *picture = queue.take(&error);
            QVERIFY2(picture, qPrintable(error));
            QCOMPARE(picture->pts, int64_t(n));
            queue.give(picture);
        }
        QString error;
        QVERIFY(!queue.take(&error));
        QCOMPARE(error, QStringLiteral("front.mp4: cannot be decoded"));
    }

    void givenUpHalfWay()
    {
        std::atomic_int made{0};
        {
            LuComposeQueue queue(pool(2), 1000, [&](int, AVFrame *) {
                ++made;
                return QString();
            });
            QString error;
            QVERIFY(queue.take(&error)); // kept: the maker runs out of pictures
            QTRY_COMPARE(made.load(), 2);
        } // returns only once the maker has stopped
        QCOMPARE(made.load(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_LuComposeQueue)
#include "tst_LuComposeQueue.moc"

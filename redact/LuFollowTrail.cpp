#include "LuFollowTrail.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace {
// How sure a match of the last look must be to take the target up again.
constexpr double kFoundAgain = 0.75;
// The look is taken again after this many sure frames, so that a target
// that turns or grows is still recognised.
constexpr int kLookEvery = 10;
// A tracker's box that looks this little like the target's last sure look
// has slid onto something else (what passes in front of it).
constexpr double kStillAlike = 0.45;
constexpr double kClearLook = 0.75;

cv::Point2d centre(const cv::Rect &r)
{
    return cv::Point2d(r.x + r.width / 2.0, r.y + r.height / 2.0);
}
}

LuFollowTrail::LuFollowTrail(double scale, const cv::Size &picture, const QSize &source, double maxJump)
    : m_scale(scale)
    , m_picture(0, 0, picture.width, picture.height)
    , m_source(QPoint(0, 0), source)
    , m_maxJump(maxJump)
{
}

QRect LuFollowTrail::toSource(const cv::Rect &box) const
{
    const int left = int(std::floor(box.x / m_scale));
    const int top = int(std::floor(box.y / m_scale));
    const int right = int(std::ceil((box.x + box.width) / m_scale));
    const int bottom = int(std::ceil((box.y + box.height) / m_scale));
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & m_source;
    return r.isEmpty() ? QRect(std::clamp(left, 0, m_source.width() - 1), std::clamp(top, 0, m_source.height() - 1), 1, 1) : r;
}

void LuFollowTrail::takeLook(const cv::Mat &gray, const cv::Rect &box)
{
    const cv::Rect inside = box & m_picture;
    if (inside.width >= 6 && inside.height >= 6)
        m_look = gray(inside).clone();
}

void LuFollowTrail::start(int frame, const QRect &sourceBox, const cv::Mat &bgr, const cv::Mat &gray)
{
    close();
    cv::Rect box(int(std::floor(sourceBox.x() * m_scale)), int(std::floor(sourceBox.y() * m_scale)),
                 std::max(2, int(std::ceil(sourceBox.width() * m_scale))),
                 std::max(2, int(std::ceil(sourceBox.height() * m_scale))));
    box &= m_picture;
    if (box.width < 2 || box.height < 2)
        box = cv::Rect(std::min(box.x, m_picture.width - 2), std::min(box.y, m_picture.height - 2), 2, 2);
    m_tracker = cv::TrackerCSRT::create();
    if (!init(bgr, box))
        m_tracker.release();
    m_good = box;
    m_lost = false;
    m_lostFor = 0;
    m_sureFor = 0;
    m_velocity = cv::Point2d();
    takeLook(gray, box);
    Q_UNUSED(frame);
}

bool LuFollowTrail::sane(const cv::Rect &box, const cv::Mat &gray) const
{
    const cv::Rect inside = box & m_picture;
    if (box.area() <= 0 || inside.area() < 0.3 * box.area())
        return false; // it has left the picture
    if (!m_look.empty() && inside.width >= 6 && inside.height >= 6) {
        // The last look, at the box's size, looked for a little around the
        // box: a box a few pixels off still holds the target.
        cv::Mat look, score;
        cv::resize(m_look, look, inside.size(), 0, 0, cv::INTER_AREA);
        const int mx = std::max(2, inside.width / 5), my = std::max(2, inside.height / 5);
        const cv::Rect around = cv::Rect(inside.x - mx, inside.y - my, inside.width + 2 * mx, inside.height + 2 * my) & m_picture;
        cv::matchTemplate(gray(around), look, score, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::minMaxLoc(score, nullptr, &best);
        m_alike = best;
        if (m_alike < kStillAlike)
            return false;
    }
    const double size = std::max(m_good.width, m_good.height);
    const double moved = std::hypot(box.x + box.width / 2.0 - (m_good.x + m_good.width / 2.0),
                                    box.y + box.height / 2.0 - (m_good.y + m_good.height / 2.0));
    const double growth = double(box.area()) / std::max(1, m_good.area());
    return moved <= m_maxJump * size && growth < 2.5 && growth > 0.4;
}

void LuFollowTrail::moved(const cv::Rect &box)
{
    const cv::Point2d step = centre(box) - centre(m_good);
    m_velocity = m_sureFor == 0 ? step : 0.7 * m_velocity + 0.3 * step;
}

cv::Rect LuFollowTrail::grownBox() const
{
    // Where the target would be had it kept going, and around it a margin
    // that grows with the time lost: it may have turned or stopped.
    const cv::Point2d ahead = m_velocity * double(m_lostFor);
    const int dx = std::min(m_good.width, int(std::ceil(std::max(2.0, 0.06 * m_good.width) * m_lostFor)));
    const int dy = std::min(m_good.height, int(std::ceil(std::max(2.0, 0.06 * m_good.height) * m_lostFor)));
    const cv::Rect grown(int(std::lround(m_good.x + ahead.x)) - dx, int(std::lround(m_good.y + ahead.y)) - dy,
                         m_good.width + 2 * dx, m_good.height + 2 * dy);
    const cv::Rect inside = grown & m_picture;
    return inside.area() > 0 ? inside : m_good;
}

bool LuFollowTrail::findAgain(const cv::Mat &bgr, const cv::Mat &gray, cv::Rect *found)
{
    if (m_look.empty())
        return false;
    const cv::Rect search = grownBox();
    double best = kFoundAgain;
    // The target may have come nearer or gone further while lost.
    for (const double size : {1.0, 1.15, 0.87, 1.3}) {
        cv::Mat look;
        cv::resize(m_look, look, cv::Size(), size, size, size < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
        if (search.width <= look.cols || search.height <= look.rows)
            continue;
        cv::Mat score;
        cv::matchTemplate(gray(search), look, score, cv::TM_CCOEFF_NORMED);
        double most = 0;
        cv::Point at;
        cv::minMaxLoc(score, nullptr, &most, nullptr, &at);
        if (most > best) {
            best = most;
            *found = cv::Rect(search.x + at.x, search.y + at.y, look.cols, look.rows);
        }
    }
    if (best <= kFoundAgain)
        return false;
    if (!init(bgr, *found))
        return false;
    takeLook(gray, *found);
    return true;
}

void LuFollowTrail::mark(int frame)
{
    if (!m_lost) {
        m_lost = true;
        m_lostFor = 0;
        m_checkFrom = m_checkTo = frame;
    }
    m_checkFrom = std::min(m_checkFrom, frame);
    m_checkTo = std::max(m_checkTo, frame);
    ++m_lostFor;
}

void LuFollowTrail::close()
{
    if (m_lost)
        checks.append({m_checkFrom, m_checkTo, false});
    m_lost = false;
}

// A tracker that throws (on a box it cannot take) has lost its target; the
// program goes on.
bool LuFollowTrail::init(const cv::Mat &bgr, const cv::Rect &box)
{
    try {
        m_tracker->init(bgr, box);
        return true;
    } catch (const cv::Exception &) {
        return false;
    }
}

bool LuFollowTrail::update(const cv::Mat &bgr, cv::Rect *box)
{
    try {
        return m_tracker->update(bgr, *box);
    } catch (const cv::Exception &) {
        return false;
    }
}

QRect LuFollowTrail::step(int frame, const cv::Mat &bgr, const cv::Mat &gray)
{
    if (!m_tracker) {
        // No tracker would start here: the key's box is held, as lost.
        mark(frame);
        return toSource(grownBox());
    }
    if (!m_lost) {
        cv::Rect box;
        if (update(bgr, &box) && sane(box, gray)) {
            moved(box);
            m_good = box & m_picture;
            // A look half hidden would be looked for as it was: only a clear one is kept.
            if (++m_sureFor % kLookEvery == 0 && m_alike > kClearLook)
                takeLook(gray, m_good);
            return toSource(m_good);
        }
    }
    cv::Rect found;
    if (m_lost && findAgain(bgr, gray, &found)) {
        close();
        m_good = found;
        m_sureFor = 1;
        return toSource(found);
    }
    mark(frame);
    return toSource(grownBox());
}

/*
 * Loads the detectors that Options asks for and runs them all on one BGR picture. load() reads the
 * cascades from one folder, stopping at the first that fails, then the optional YuNet and DB text
 * networks. Each network is tried once on a grey blank picture, so a wrong model fails while
 * loading rather than while detecting. detect() collects the network finds first and then the
 * cascade finds from an equalised grey copy, keeping a cascade find only when it is new. It then
 * clips every box to the picture and drops the slivers.
 */
#include "LuRedactDetectors.h"

#include <QDir>
#include <QFileInfo>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>

namespace {
// The cascades of OpenCV's data package: faces seen from the front, and
// plates of the long single-row kind.
const struct {
    const char *file;
    bool face;
} kCascades[] = {{"haarcascades/haarcascade_frontalface_default.xml", true},
                 {"haarcascades/haarcascade_russian_plate_number.xml", false}};

// The share of the smaller box that both boxes cover, from 0 to 1. A 10x10 box wholly inside a
// 40x40 one scores 100/100 = 1. An empty or zero-area box scores 0.
double overlap(const QRect &a, const QRect &b)
{
    const QRect both = a & b;
    const double common = both.isEmpty() ? 0 : double(both.width()) * both.height();
    const double smaller = std::min(double(a.width()) * a.height(), double(b.width()) * b.height());
    return smaller > 0 ? common / smaller : 0;
}

QRect toQRect(const cv::Rect &r)
{
    return QRect(r.x, r.y, r.width, r.height);
}
}

LuRedactDetectors::LuRedactDetectors() = default;
LuRedactDetectors::~LuRedactDetectors() = default;

// The first usual install folder that holds a haarcascades folder. When none does, the first
// folder is returned anyway, and loading then fails with that path in its error.
QString LuRedactDetectors::defaultCascadeFolder()
{
    for (const char *folder : {"/usr/share/opencv4", "/usr/local/share/opencv4", "/usr/share/opencv"})
        if (QFileInfo(QDir(QLatin1String(folder)).filePath(QStringLiteral("haarcascades"))).isDir())
            return QLatin1String(folder);
    return QStringLiteral("/usr/share/opencv4");
}

bool LuRedactDetectors::loadCascade(const QString &folder, const QString &file, bool face, QString *error)
{
    auto c = std::make_shared<Cascade>();
    c->classifier = std::make_unique<cv::CascadeClassifier>();
    c->face = face;
    c->name = face ? QStringLiteral("face-cascade") : QStringLiteral("plate-cascade");
    const QString path = QDir(folder).filePath(file);
    bool loaded = false;
    try {
        loaded = c->classifier->load(QFile::encodeName(path).toStdString());
    } catch (const cv::Exception &e) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.err));
        return false;
    }
    // A missing file or one that is not a cascade makes load() return false instead of throwing.
    if (!loaded) {
        *error = QStringLiteral("%1: no cascade could be read (is OpenCV's data package installed?)").arg(path);
        return false;
    }
    // Only a cascade that loaded is kept, so names() and detect() see loaded ones only.
    m_cascades.append(c);
    return true;
}

bool LuRedactDetectors::loadYunet(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    try {
        m_yunet = cv::FaceDetectorYN::create(QFile::encodeName(path).toStdString(), "", cv::Size(320, 320), 0.8f, 0.3f);
        // A network that loads is not yet a face detector: one picture
        // must come back in YuNet's shape (a row of 15 numbers a face).
        cv::Mat blank(320, 320, CV_8UC3, cv::Scalar(90, 90, 90)), faces;
        m_yunet->detect(blank, faces);
        // An empty result on the blank picture is accepted: only rows of the wrong width are
        // refused.
        if (!faces.empty() && faces.cols != 15)
            throw cv::Exception(0, "its output is not a list of faces", "", "", 0);
    } catch (const cv::Exception &e) {
        // A refused model leaves m_yunet null, so detect() and names() skip it.
        m_yunet.release();
        *error = QStringLiteral("%1 is not a YuNet face model: %2").arg(path, QString::fromStdString(e.err).trimmed());
        return false;
    }
    return true;
}

bool LuRedactDetectors::loadText(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    try {
        m_text = std::make_unique<cv::dnn::TextDetectionModel_DB>(QFile::encodeName(path).toStdString());
        m_text->setBinaryThreshold(0.3f).setPolygonThreshold(0.5f).setMaxCandidates(200).setUnclipRatio(2.0);
        // Pixels are scaled to 0..1, the picture is resized to 736 by 736, and these per-channel
        // means are subtracted before the network sees it.
        m_text->setInputParams(1.0 / 255.0, cv::Size(736, 736), cv::Scalar(122.68, 116.67, 104.01));
        std::vector<std::vector<cv::Point>> found;
        m_text->detect(cv::Mat(736, 736, CV_8UC3, cv::Scalar(90, 90, 90)), found);
    } catch (const cv::Exception &e) {
        m_text.reset();
        *error = QStringLiteral("%1 is not a DB text detection model OpenCV can run: %2")
                     .arg(path, QString::fromStdString(e.err).trimmed());
        return false;
    }
    return true;
}

bool LuRedactDetectors::load(const Options &options, QString *error)
{
    const QString folder = options.cascadeFolder.isEmpty() ? defaultCascadeFolder() : options.cascadeFolder;
    for (const auto &c : kCascades)
        if ((c.face ? options.faceCascades : options.plateCascades)
            && !loadCascade(folder, QLatin1String(c.file), c.face, error))
            return false;
    // The checks short-circuit, so a failed YuNet model stops the text model from loading and
    // `error` holds the first failure. Detectors loaded before a failure stay loaded.
    return (options.yunetModel.isEmpty() || loadYunet(options.yunetModel, error))
           && (options.textModel.isEmpty() || loadText(options.textModel, error));
}

QStringList LuRedactDetectors::names() const
{
    QStringList n;
    for (const auto &c : m_cascades)
        n << c->name;
    if (m_yunet)
        n << QStringLiteral("face-yunet");
    if (m_text)
        n << QStringLiteral("text-db");
    return n;
}

QVector<LuRedactDetectors::Find> LuRedactDetectors::detect(const cv::Mat &bgr)
{
    QVector<Find> networks, cascades;
    if (m_yunet) {
        cv::Mat faces;
        // Set for each picture, so the boxes come back in this picture's pixels.
        m_yunet->setInputSize(bgr.size());
        m_yunet->detect(bgr, faces);
        for (int i = 0; i < faces.rows; ++i) {
            const cv::Rect r(int(faces.at<float>(i, 0)), int(faces.at<float>(i, 1)), int(faces.at<float>(i, 2)),
                             int(faces.at<float>(i, 3)));
            // Each row holds x, y, width and height in columns 0 to 3, and the score in column 14.
            networks.append({QStringLiteral("face-yunet"), true, toQRect(r), faces.at<float>(i, 14)});
        }
    }
    if (m_text) {
        std::vector<std::vector<cv::Point>> found;
        std::vector<float> scores;
        m_text->detect(bgr, found, scores);
        for (size_t i = 0; i < found.size(); ++i)
            networks.append({QStringLiteral("text-db"), false, toQRect(cv::boundingRect(found[i])),
                             i < scores.size() ? scores[i] : 1.0});
    }
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    // Cascades run on the equalised grey copy; the networks ran on the colour picture.
    cv::equalizeHist(gray, gray);
    for (const auto &c : qAsConst(m_cascades)) {
        std::vector<cv::Rect> found;
        const cv::Size least = c->face ? cv::Size(24, 24) : cv::Size(30, 10);
        // A scale step of 1.1, with 5 neighbouring hits needed for a face and 4 for a plate.
        c->classifier->detectMultiScale(gray, found, 1.1, c->face ? 5 : 4, 0, least);
        for (const cv::Rect &r : found)
            cascades.append({c->name, c->face, toQRect(r), 1.0});
    }
    QVector<Find> all = networks;
    // Network finds are all kept, even when they overlap each other. Each cascade find is checked
    // against every find kept so far, including earlier cascade finds, so two overlapping cascade
    // finds keep only the first.
    for (const Find &f : qAsConst(cascades)) {
        const bool known = std::any_of(all.cbegin(), all.cend(), [&f](const Find &n) { return overlap(n.box, f.box) > 0.5; });
        if (!known)
            all.append(f);
    }
    const QRect picture(0, 0, bgr.cols, bgr.rows);
    // Clipping can shrink a box that lay partly outside the picture to nothing; boxes under 2
    // pixels in either side are then dropped.
    for (Find &f : all)
        f.box &= picture;
    all.erase(std::remove_if(all.begin(), all.end(), [](const Find &f) { return f.box.width() < 2 || f.box.height() < 2; }),
              all.end());
    return all;
}

#pragma once

#include <QRect>
#include <QString>
#include <QVector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/objdetect.hpp>

#include <memory>

// The detectors that suggest regions, on one picture: faces and number
// plates with the cascades OpenCV's data package ships, and the networks
// a user names (a YuNet face model, a DB text model). A model file that
// does not load, or loads but is not that kind of model, is refused with
// the reason.
class LuRedactDetectors
{
public:
    struct Find {
        QString detector; // "face-cascade", "face-yunet", "plate-cascade", "text-db"
        bool face = false; // else a plate or other text
        QRect box; // in the picture's pixels
        double score = 0;
    };
    struct Options {
        bool faceCascades = true;
        bool plateCascades = true;
        QString yunetModel; // an .onnx file; empty: none
        QString textModel; // an .onnx or .pb file; empty: none
        QString cascadeFolder; // empty: where OpenCV's data package puts them
    };

    LuRedactDetectors();
    ~LuRedactDetectors();
    LuRedactDetectors(const LuRedactDetectors &) = delete;
    LuRedactDetectors &operator=(const LuRedactDetectors &) = delete;

    bool load(const Options &options, QString *error);
    // Every detector's finds on a BGR picture, the same target found by
    // two detectors given once (the network's box kept).
    QVector<Find> detect(const cv::Mat &bgr);
    QStringList names() const;

    static QString defaultCascadeFolder();

private:
    struct Cascade {
        std::unique_ptr<cv::CascadeClassifier> classifier;
        bool face;
        QString name;
    };
    bool loadCascade(const QString &folder, const QString &file, bool face, QString *error);
    bool loadYunet(const QString &path, QString *error);
    bool loadText(const QString &path, QString *error);

    QVector<std::shared_ptr<Cascade>> m_cascades;
    cv::Ptr<cv::FaceDetectorYN> m_yunet;
    std::unique_ptr<cv::dnn::TextDetectionModel_DB> m_text;
};

#pragma once

#include "file_facts.h"
#include "loaded_image.h"
#include "picture_side.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace twinpics {

class ImagePane;

// The pair on display, side by side: each side's picture, its path (the outlets leftPath
// and rightPath), the file's size, date and pixel size, and a way to show it in the file
// manager. The two files of a pair hold the same bytes, so the left file is decoded and
// both sides show that picture.
class PairView : public QObject {
    Q_OBJECT

public:
    struct SideWidgets {
        ImagePane& pane;
        QLineEdit& path;
        QLabel& details;
        QAbstractButton& showInFolder;
    };
    enum class Removal { none, deleted, trashed };

    PairView(SideWidgets left, SideWidgets right, QObject* parent = nullptr);

    PictureSide& leftSide() { return left_; }
    PictureSide& rightSide() { return right_; }

    // While a search runs: no pair, and the panes say so.
    void showSearching();
    // Nothing on display.
    void clear();
    // The walk is over: the last pair again, a side whose file the last answer removed
    // saying so instead of showing it as if it were still there.
    void showLastPair(Removal left, Removal right);

Q_SIGNALS:
    // Both sides of the pair show their picture, or why they cannot.
    void pairReady();
    void showInFolderRequested(const std::string& fullPath);

private:
    struct Side final : PictureSide {
        Side(PairView& view, SideWidgets widgets) : view(view), widgets(widgets) {}
        void showFile(const std::string& fullPath, ImageSizing sizing,
                      const FileFacts& facts) override;
        void setImageScaling(ImageScaling scaling) override;
        void showDetails(const LoadedImage* picture);
        // Blanks the widgets, keeping what they showed for showLastPair.
        void showNothing(const QString& message);

        PairView& view;
        SideWidgets widgets;
        std::string fullPath;
        QString pathText; // the path field's, while it is blanked
        ImageSizing sizing = ImageSizing::pixelSize;
        FileFacts facts;
    };

    void leftLoaded();
    void shareWithRight();

    Side left_;
    Side right_;
    bool leftPending_ = false;  // the left file is being decoded
    bool rightPending_ = false; // the right file has come and waits for the left's picture
    LoadedImage picture_;       // the pair's, as decoded once for both sides
};

} // namespace twinpics

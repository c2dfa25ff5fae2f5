#pragma once

#include "controls.h" // ImageSizing, ImageScaling
#include "image_loader.h"
#include "loaded_image.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <string>

namespace twinpics {

// leftImage and rightImage: draws one picture, shrunk to fit keeping its proportions and
// never enlarged (ImageScaling::proportionally), or at its own size, centred and cut off at
// the edges (ImageScaling::none). showImageFile returns at once: the pane is blank (then
// says "Loading…") until the loader answers, then shows the picture, decoded at the size
// the pane needs, or why it cannot be shown. When the pane later needs more pixels (it grew,
// or now draws the picture at its own size) it asks for them and keeps showing what it has
// meanwhile. Painting uses a cached copy scaled to the size on screen.
class ImagePane : public QFrame {
    Q_OBJECT

public:
    explicit ImagePane(QWidget* parent = nullptr);

    // The loader to ask; ImageLoader::shared() unless set.
    void setLoader(ImageLoader& loader);

    void showImageFile(const std::string& fullPath, ImageSizing sizing);
    // Shows a picture that is loaded already, such as the other pane's, for fullPath.
    void showImage(const std::string& fullPath, const LoadedImage& image, ImageSizing sizing);
    void setImageScaling(ImageScaling scaling);
    // Shows no picture, only message (which may be empty).
    void showMessage(const QString& message);
    // Asks the loader to decode fullPath ahead, at the size this pane would ask for.
    void prefetch(const std::string& fullPath);

    ImageScaling imageScaling() const { return scaling_; }
    bool isLoading() const { return ticket_ != 0; }
    bool hasImage() const { return !isLoading() && image_.hasPicture(); }
    const LoadedImage& loadedImage() const { return image_; }
    // What the pane says instead of a picture: "Loading…", or why it cannot show it.
    QString message() const { return message_; }
    // The size the image is drawn at when nothing is cut off, in points.
    QSizeF imageSize() const { return hasImage() ? image_.drawnSize(sizing_) : QSizeF(); }
    // Where the image is drawn, in the widget's coordinates; may reach past its edges.
    QRectF imageRect() const;
    // The size to decode at for the pane as it is now.
    DecodeTarget decodeTarget() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The picture asked for by showImageFile, or why it cannot be shown, is on display.
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageLoader& loader();
    void takeLoaded(LoadTicket ticket, const LoadedImage& image);
    void display(const LoadedImage& image);
    void cancelLoads();
    bool needsMorePixels() const;
    void askForMorePixels();
    void drawImage(QPainter& painter, const QRect& inside);

    QPointer<ImageLoader> loader_;
    std::string path_;
    ImageSizing sizing_ = ImageSizing::pixelSize;
    ImageScaling scaling_ = ImageScaling::proportionally;
    LoadedImage image_;
    QString message_;
    LoadTicket ticket_ = 0;             // the picture asked for, until it comes
    LoadTicket sharperTicket_ = 0;      // more pixels of the picture on display
    std::optional<DecodeTarget> asked_; // the size the pixels on display were asked at
    QTimer loadingNotice_;              // says "Loading…" when a load takes a moment
    QTimer sharpening_;                 // asks for more pixels once resizing has settled
    QPixmap cache_; // the pixels scaled to the size of the last proportional drawing
};

} // namespace twinpics

#include "image_pane.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace twinpics {

using namespace std::chrono_literals;

ImagePane::ImagePane(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Dark); // a neutral backdrop that frames light and dark images
    setAutoFillBackground(true);
    // A quick load shows no notice at all; a slow one says so rather than look empty.
    loadingNotice_.setSingleShot(true);
    loadingNotice_.setInterval(100ms);
    connect(&loadingNotice_, &QTimer::timeout, this, [this] {
        message_ = tr("Loading…");
        update();
    });
    sharpening_.setSingleShot(true);
    sharpening_.setInterval(150ms);
    connect(&sharpening_, &QTimer::timeout, this, &ImagePane::askForMorePixels);
    loader(); // the decoders start with the window, not with its first picture
}

ImageLoader& ImagePane::loader() {
    if (loader_.isNull())
        setLoader(ImageLoader::shared());
    return *loader_;
}

void ImagePane::setLoader(ImageLoader& loader) {
    if (loader_ == &loader)
        return;
    cancelLoads();
    if (!loader_.isNull())
        disconnect(loader_, nullptr, this, nullptr);
    loader_ = &loader;
    connect(loader_, &ImageLoader::loaded, this, &ImagePane::takeLoaded);
}

void ImagePane::showImageFile(const std::string& fullPath, ImageSizing sizing) {
    cancelLoads();
    path_ = fullPath;
    sizing_ = sizing;
    // Asked before the pane is blanked: a kept picture then comes before the blank paint.
    asked_ = decodeTarget();
    ticket_ = loader().request(fullPath, *asked_);
    // Never the previous picture meanwhile: it could pass for this file's.
    display(LoadedImage{});
    loadingNotice_.start();
}

void ImagePane::showImage(const std::string& fullPath, const LoadedImage& image,
                          ImageSizing sizing) {
    cancelLoads();
    path_ = fullPath;
    sizing_ = sizing;
    display(image);
    Q_EMIT loaded();
    if (needsMorePixels())
        sharpening_.start();
}

void ImagePane::showMessage(const QString& message) {
    cancelLoads();
    path_.clear();
    display(LoadedImage{});
    message_ = message;
}

void ImagePane::prefetch(const std::string& fullPath) {
    loader().prefetch(fullPath, decodeTarget());
}

void ImagePane::takeLoaded(LoadTicket ticket, const LoadedImage& image) {
    if (ticket == 0)
        return;
    if (ticket == ticket_) {
        ticket_ = 0;
        loadingNotice_.stop();
        display(image);
        Q_EMIT loaded();
        if (needsMorePixels())
            sharpening_.start();
    } else if (ticket == sharperTicket_) {
        sharperTicket_ = 0;
        if (image.hasPicture() && image.fileSize == image_.fileSize)
            display(image);
    }
}

void ImagePane::display(const LoadedImage& image) {
    image_ = image;
    message_ = image.problem;
    cache_ = QPixmap();
    setToolTip(image_.hasPicture()
                   ? tr("%1 × %2 pixels").arg(image_.fileSize.width()).arg(image_.fileSize.height())
                   : QString());
    update();
}

void ImagePane::cancelLoads() {
    if (!loader_.isNull()) {
        for (LoadTicket ticket : {ticket_, sharperTicket_})
            if (ticket != 0)
                loader_->cancel(ticket);
    }
    ticket_ = sharperTicket_ = 0;
    asked_.reset();
    loadingNotice_.stop();
    sharpening_.stop();
}

void ImagePane::setImageScaling(ImageScaling scaling) {
    if (scaling_ == scaling)
        return;
    scaling_ = scaling;
    cache_ = QPixmap();
    update();
    if (needsMorePixels())
        sharpening_.start();
}

void ImagePane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (needsMorePixels())
        sharpening_.start();
}

DecodeTarget ImagePane::decodeTarget() const {
    if (scaling_ == ImageScaling::none)
        return DecodeTarget::whole();
    // A pane not laid out yet counts at its usual size.
    const QSize room = contentsRect().isEmpty() ? sizeHint() : contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    return DecodeTarget::fitting(
        QSize(int(std::ceil(room.width() * ratio)), int(std::ceil(room.height() * ratio))));
}

// Whether the picture on display has fewer pixels than it is drawn with, and the file more,
// and they were not asked for at the pane's present size already.
bool ImagePane::needsMorePixels() const {
    if (!hasImage() || path_.empty() || asked_ == decodeTarget())
        return false;
    const QSize have = image_.pixels.size();
    if (have.width() >= image_.fileSize.width() && have.height() >= image_.fileSize.height())
        return false;
    const QSizeF drawn = imageRect().size() * devicePixelRatioF();
    return drawn.width() > have.width() + 1 || drawn.height() > have.height() + 1;
}

void ImagePane::askForMorePixels() {
    if (!needsMorePixels())
        return;
    if (sharperTicket_ != 0)
        loader().cancel(sharperTicket_);
    asked_ = decodeTarget();
    sharperTicket_ = loader().request(path_, *asked_);
}

QRectF ImagePane::imageRect() const {
    if (!hasImage())
        return {};
    QSizeF drawn = imageSize();
    const QRectF room = contentsRect();
    if (scaling_ == ImageScaling::proportionally &&
        (drawn.width() > room.width() || drawn.height() > room.height()))
        drawn.scale(room.size(), Qt::KeepAspectRatio);
    // Whole logical pixels, so that an image drawn at its own size stays sharp.
    const QPointF topLeft(std::floor(room.left() + (room.width() - drawn.width()) / 2.0),
                          std::floor(room.top() + (room.height() - drawn.height()) / 2.0));
    return {topLeft, drawn};
}

QSize ImagePane::sizeHint() const {
    return {320, 240};
}
QSize ImagePane::minimumSizeHint() const {
    return {120, 90};
}

void ImagePane::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect().intersected(event->rect());
    painter.setClipRect(inside);
    if (hasImage()) {
        drawImage(painter, inside);
    } else if (!message_.isEmpty()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(contentsRect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         message_);
    }
}

void ImagePane::drawImage(QPainter& painter, const QRect& inside) {
    const QImage& pixels = image_.pixels;
    const QRectF target = imageRect();
    const qreal ratio = devicePixelRatioF();
    const QSize devicePixels(std::max(1, int(std::lround(target.width() * ratio))),
                             std::max(1, int(std::lround(target.height() * ratio))));

    // Decoded at the size on screen, give or take the rounding of a pixel: drawn as it is.
    const QSize off = devicePixels - pixels.size();
    if (std::abs(off.width()) <= 1 && std::abs(off.height()) <= 1) {
        painter.drawImage(target, pixels);
        return;
    }
    if (scaling_ == ImageScaling::proportionally) {
        // The whole image is on screen: scale it once for this size and keep the copy.
        if (cache_.isNull() || cache_.size() != devicePixels) {
            cache_ = QPixmap::fromImage(
                pixels.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            cache_.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(target.topLeft(), cache_);
        return;
    }
    // Drawn at its own size but decoded at another (fewer pixels than the file, or a
    // resolution other than 72 per inch): scale only the part that is visible.
    const QRectF visible = target.intersected(QRectF(inside));
    if (visible.isEmpty())
        return;
    const double sx = pixels.width() / target.width();
    const double sy = pixels.height() / target.height();
    const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(visible, pixels, source);
}

} // namespace twinpics

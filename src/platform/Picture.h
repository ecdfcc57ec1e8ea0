#pragma once
#include "platform/PictureGraphics.h"

#include <QImage>

#include <memory>

// An off-screen 32-bit picture that starts white, with one drawing context whose
// pen width, foreground colour and text size persist between operations. An
// optional mask (a picture of the same size: black shows, white hides) and a
// transparency mark serve icons.
class Picture
{
public:
    // A new white picture, or nullptr when the platform cannot make one (zero or
    // negative size, no memory). The depth passed is always 32.
    static std::unique_ptr<Picture> create(int width, int height, int depth = 32);

    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
    ~Picture();

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    PictureGraphics &graphics() { return *m_graphics; }

    // Made white on first use.
    Picture &mask();
    bool hasMask() const { return m_mask != nullptr; }

    void setTransparent(int value) { m_transparent = value; }
    int transparent() const { return m_transparent; }

    // The pixels as drawn so far (the graphics draws straight into them).
    const QImage &image() const { return m_image; }

    // The picture with its mask applied as alpha: what an icon shows.
    QImage maskedImage() const;

private:
    Picture(int width, int height);

    QImage m_image;
    std::unique_ptr<PictureGraphics> m_graphics; // after m_image: ends first
    std::unique_ptr<Picture> m_mask;
    int m_transparent = 0;
};

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window layouts are given in twips; 15 twips make one device-independent pixel (96 dpi).
namespace Twips {
constexpr int perPixel = 15;
[[nodiscard]] constexpr int toPixels(int twips) {
    return (twips + perPixel / 2) / perPixel;
}
[[nodiscard]] constexpr int fromPixels(int pixels) {
    return pixels * perPixel;
}
[[nodiscard]] inline QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}
[[nodiscard]] inline QPoint point(int left, int top) {
    return {toPixels(left), toPixels(top)};
}
[[nodiscard]] inline QRect rect(int left, int top, int width, int height) {
    return {point(left, top), size(width, height)};
}
}  // namespace Twips

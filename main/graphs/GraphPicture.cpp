/*
 * Keeps one parsed picture, keyed by path, write time and size. Get refreshes it and Draw uses
 * what Get left, so Get comes first in a repaint.
 */
#include "main/graphs/GraphPicture.h"

#include "main/graphs/files/MetafileReader.h"

#include <cstring>
#include <system_error>

const MetafilePicture* GraphPicture::Get(const GraphSettings& settings)
{
    if (!settings.pictureShown)
        return nullptr;
    // The name may fill its array without a terminating zero, so the length is bounded by the
    // array.
    const std::string path(settings.pictureFile, strnlen(settings.pictureFile, sizeof settings.pictureFile));
    if (path.empty())
        return nullptr;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
        // Clearing the path forces a new read once the file is back, even with the same time and
        // size.
        path_.clear();
        picture_.reset();
        layer_.Forget();
        return nullptr;
    }
    if (path != path_ || time != time_ || size != size_) {
        path_ = path;
        time_ = time;
        size_ = size;
        layer_.Forget();
        picture_ = MetafileReader::Read(path);
    }
    return picture_ ? &*picture_ : nullptr;
}

void GraphPicture::Draw(GdiCanvas& canvas, const GdiRect& target)
{
    if (picture_)
        layer_.Draw(canvas, *picture_, target);
}

double GraphPicture::AspectRatio(const MetafilePicture& picture)
{
    const double width = double(picture.bounds.right) - picture.bounds.left;
    if (width == 0)
        return 1.0;
    return (double(picture.bounds.bottom) - picture.bounds.top) / width;
}

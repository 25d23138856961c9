/*
 * Maps a ball index to the resource path of its picture, with a checked lookup for indexes that
 * may be out of range.
 */
#include "game/shell/BallPics.h"

namespace BallPics {

// The position in this list is the ball index, so reordering entries would show owned balls with
// the wrong pictures.
const std::array<std::string, UserInfo::kBalls> m_ballPics = {
    "Texture/Ui/shop/item/volley_s",       "Texture/Ui/shop/item/socc_s",     "Texture/Ui/shop/item/chick_s",
    "Texture/Ui/shop/item/base_s",         "Texture/Ui/shop/item/bas_s",      "Texture/Ui/shop/item/pig_s",
    "Texture/Ui/shop/item/ball/1",         "Texture/Ui/shop/item/ball/2",     "Texture/Ui/shop/item/ball/3",
    "Texture/Ui/shop/item/ball/4",         "Texture/Ui/shop/item/ball/5",     "Texture/Ui/shop/item/ball/6",
    "Texture/Ui/shop/item/ball/7",         "Texture/Ui/shop/item/ball/8",     "Texture/Ui/shop/item/ball/9",
    "Texture/Ui/shop/item/ball/10",        "Texture/Ui/shop/item/ball/11",    "Texture/Ui/shop/item/ball/12",
    "Texture/Ui/shop/item/ball/Beachball", "Texture/Ui/shop/item/ball/china", "Texture/Ui/shop/item/ball/earth",
    "Texture/Ui/shop/item/ball/qwl",       "Texture/Ui/shop/item/ball/panda", "Texture/Ui/shop/item/ball/pokemon",
    "Texture/Ui/shop/item/ball/pumpkin",   "Texture/Ui/shop/item/ball/ROBOT", "Texture/Ui/shop/item/ball/socc",
    "Texture/Ui/shop/item/ball/Sphere",
};

// The range is tested while `ind` is still signed, since a negative value cast to size_t would
// become a huge index. The caller gets its own copy of the path.
std::string path(int ind) {
    if (ind < 0 || ind >= UserInfo::kBalls) return {};
    return m_ballPics[static_cast<std::size_t>(ind)];
}

}  // namespace BallPics

// Pending loads handed to the bundle loader; each keeps the caller's callback and data until the
// bundle answers.
#pragma once

#include <any>
#include <string>

#include "game/resources/ResourcesLoad.h"

class LoadPrefab {
public:
    LoadPrefab(const std::string& path, LoadOverCall callback, std::any data);
    LoadOverCall m_onLoadOver;
    std::any m_callBackData;
};

namespace Engine {

class LoadPrefab {
public:
    LoadPrefab(const std::string& path, LoadOverCall callback, std::any data);
    LoadOverCall m_onLoadOver;
    std::any m_callBackData;
};

class LoadAudioClip {
public:
    LoadAudioClip(const std::string& path, LoadOverCall callback, std::any data);
    std::string m_resPath;
    LoadOverCall m_onLoadOver;
    std::any m_callBackData;
};

}  // namespace Engine

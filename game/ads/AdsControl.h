// The adverts' control object in the scene; it has no behaviour of its own.
#pragma once

#include "platform/core/Component.h"

class AdsControl : public platform::Component {};

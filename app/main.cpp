#include "platform/core/Engine.h"
int main() { platform::Engine e; e.frame(1.0/60); return 0; }

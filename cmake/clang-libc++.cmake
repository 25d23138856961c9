# The second toolchain the sources must build with (make test TOOLCHAIN=clang): clang 14 and LLVM's
# own C++ library. The flag goes on compile and link lines alike.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")

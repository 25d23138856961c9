# Bullet for the browser build: the three libraries the physics layer links (collision, dynamics,
# linear math), as tools/web-deps builds them. CMake's own FindBullet also insists on the soft-body
# library, which the game never uses and the browser build leaves out.
find_path(BULLET_INCLUDE_DIR NAMES btBulletCollisionCommon.h PATH_SUFFIXES bullet)
find_library(BULLET_DYNAMICS_LIBRARY BulletDynamics)
find_library(BULLET_COLLISION_LIBRARY BulletCollision)
find_library(BULLET_MATH_LIBRARY LinearMath)
mark_as_advanced(BULLET_INCLUDE_DIR BULLET_DYNAMICS_LIBRARY BULLET_COLLISION_LIBRARY BULLET_MATH_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Bullet DEFAULT_MSG BULLET_DYNAMICS_LIBRARY
                                  BULLET_COLLISION_LIBRARY BULLET_MATH_LIBRARY BULLET_INCLUDE_DIR)
if(BULLET_FOUND)
  set(BULLET_INCLUDE_DIRS ${BULLET_INCLUDE_DIR})
  # Dynamics needs collision, collision needs linear math: static libraries link in that order.
  set(BULLET_LIBRARIES ${BULLET_DYNAMICS_LIBRARY} ${BULLET_COLLISION_LIBRARY} ${BULLET_MATH_LIBRARY})
endif()

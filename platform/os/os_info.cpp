// Placeholder translation unit so that the platform_os library always has one object.
namespace platform::os { int libraryRevision() { return 1; } }

#pragma once

// Constants of the build.
namespace Product {

inline constexpr const char* Name = "Tesserama";
// Version text stored in every file the program writes ("WriterVersion").
inline constexpr const char* Version = "v1.0";
inline constexpr const char* WebHost = "www.tesserama.example";
inline constexpr const char* SupportContact = "support@tesserama.example";
// The name of the desktop entry, the icon and the file types' package.
inline constexpr const char* DesktopId = "example.tesserama.Tesserama";

} // namespace Product

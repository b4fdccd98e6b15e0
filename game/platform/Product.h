#pragma once

// Constants of the build.
namespace Product {

inline constexpr const char* Name = "Tesserama";
// Version text stored in every file the program writes ("WriterVersion").
inline constexpr const char* Version = "v1.0";
inline constexpr const char* WebHost = "www.tesserama.example";
inline constexpr const char* SupportContact = "support@tesserama.example";

} // namespace Product

// image_effects.hpp: bilinear resampling, the cached Gaussian kernels, blur and desaturation.
//
// The blur runs at one sixth of the resolution for the frosted backdrop of the extension
// launcher. Resampling and blurring may run on several threads at once on different images.
#pragma once

#include "kit/textures.hpp"

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using GaussianKernel = std::shared_ptr<const std::vector<float>>;

// Resamples RGBA pixels (rows top to bottom, no padding) of srcW x srcH into dstW x dstH.
// Both variants give the same bytes; the vectorised one needs AVX2 (elsewhere it is the plain one).
void resizePixelsBilinearPlain(const std::uint8_t* src, int srcW, int srcH, std::uint8_t* dst, int dstW,
                               int dstH);
void resizePixelsBilinearVectorised(const std::uint8_t* src, int srcW, int srcH, std::uint8_t* dst, int dstW,
                                    int dstH);
bool processorHasAvx2();

void resizeTextureBilinear(KitTexture& texture, int newW, int newH);
GaussianKernel gaussianKernel(int radius, double sigma);
void blurImage(sf::Image& image, int radius, double sigma);
// Blurs in place at one sixth of the size, and scales back up.
void blurTexture(KitTexture& texture, double sigma);
// The texture becomes the blur of the image, as blurTexture would make it from a texture of
// that image, without reading a texture back (tint white). Sigma 0 or below loads the image as
// it is. False for an empty image or when no texture can be made.
bool loadBlurredTexture(KitTexture& texture, const sf::Image& image, double sigma);
// Loads a picture file into the texture (tint white), scaled down with its proportions kept
// when it is larger than `side` on either axis: a picture is kept at the size it is drawn.
// False when the file does not load (the texture is then unchanged).
bool loadTextureWithin(KitTexture& texture, const std::string& path, int side);
sf::Color desaturateColor(sf::Color color, float amount);

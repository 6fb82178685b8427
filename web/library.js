// What the game's libraries ask of the page, as the game wants it answered.
mergeInto(LibraryManager.library, {
  // The canvas is drawn at no more than 2 pixels a CSS pixel: a phone at 3 or more would have
  // the game fill 2.25 times the pixels for a difference nobody sees at arm's length.
  emscripten_get_device_pixel_ratio: function () {
    var r = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    return Math.min(r, 2);
  },
});

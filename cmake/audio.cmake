# Sound effects and music, made with sox at build time into ${CMAKE_BINARY_DIR}/generated/audio.
# They are made again only when the recipe changes.

set(CASTRA_AUDIO_SCRIPT "${CMAKE_SOURCE_DIR}/content/audio/make-sounds.sh")
set(CASTRA_AUDIO_DIR "${CMAKE_BINARY_DIR}/generated/audio")

find_program(CASTRA_SOX sox)
find_program(CASTRA_BASH bash)

if(NOT CASTRA_SOX OR NOT CASTRA_BASH)
  message(WARNING "sox (Debian package sox) or bash not found: the game will run without sounds")
  add_custom_target(castra_audio ALL
    COMMAND ${CMAKE_COMMAND} -E echo "castra_audio: sox not found, no sounds made")
  return()
endif()

# The music is Ogg Vorbis when this sox can write it (Debian package libsox-fmt-base), else WAV;
# the recipe makes the same choice.
set(_probe "${CMAKE_BINARY_DIR}/CMakeFiles/castra_sox_probe.ogg")
execute_process(
  COMMAND "${CASTRA_SOX}" -n -r 44100 -c 1 "${_probe}" synth 0.05 sine 440
  RESULT_VARIABLE _sox_ogg OUTPUT_QUIET ERROR_QUIET)
file(REMOVE "${_probe}")
if(_sox_ogg EQUAL 0)
  set(CASTRA_MUSIC_FILE music.ogg)
else()
  set(CASTRA_MUSIC_FILE music.wav)
  message(STATUS "sox cannot write Ogg Vorbis (Debian package libsox-fmt-base): music as WAV")
endif()

set(CASTRA_AUDIO_FILES
  build_finished.wav move.wav click.wav close.wav catapult.wav death.wav fire.wav
  sword_building.wav sword_shield1.wav sword_shield2.wav ${CASTRA_MUSIC_FILE})
list(TRANSFORM CASTRA_AUDIO_FILES PREPEND "${CASTRA_AUDIO_DIR}/" OUTPUT_VARIABLE CASTRA_AUDIO_OUTPUTS)

add_custom_command(
  OUTPUT ${CASTRA_AUDIO_OUTPUTS}
  COMMAND "${CASTRA_BASH}" "${CASTRA_AUDIO_SCRIPT}" "${CASTRA_AUDIO_DIR}"
  DEPENDS "${CASTRA_AUDIO_SCRIPT}"
  COMMENT "Making sound effects and music with sox"
  VERBATIM)
add_custom_target(castra_audio ALL DEPENDS ${CASTRA_AUDIO_OUTPUTS})

# The game is never built without its sounds (./run.sh builds the castra target only).
if(TARGET castra)
  add_dependencies(castra castra_audio)
endif()

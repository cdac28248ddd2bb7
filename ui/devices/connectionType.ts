/** The Device library's connection types the UI tells apart; any other value is a Wi-Fi link. */
export const USB = 'USB';
export const ADB = 'ADB';

/** A cable: "USB", or "ADB" for an Android device. */
export const isWired = (connectionType: string | undefined) => connectionType === USB || connectionType === ADB;
